#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tempo/hit.h"
#include "tempo/tempo_map.h"
#include "tempo/tempo_search.h"

namespace kestrin {

// The tempo a user settled on for a run's markers: the search's terms (its rate is the run's),
// the sections with their tempos, and which markers are important, by their index in the
// marker file (0 the video start).
struct TempoChoice {
    TempoSearch search;
    std::vector<TempoSection> sections{TempoSection{}};
    std::vector<std::size_t> important;
    bool operator==(const TempoChoice&) const = default;
};

// The markers as hits, those the choice names important.
inline std::vector<Hit> hitsOf(std::span<const std::int64_t> frames, const TempoChoice& choice) {
    std::vector<Hit> hits;
    for (const std::int64_t f : frames) hits.push_back({f, false});
    for (const std::size_t i : choice.important) {
        if (i < hits.size()) hits[i].important = true;
    }
    return hits;
}

}  // namespace kestrin
