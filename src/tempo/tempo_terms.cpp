/*
 * Converts beat units, landing grids and meters to lengths in quarter notes, and reads tokens back
 * into the offered choices. Sharing one unit makes the lengths directly comparable. The token
 * readers search the header's tables and give nullopt when no row matches.
 */
#include "tempo/tempo_terms.h"

#include <cmath>
#include <string>

namespace kestrin {

double quartersPerBeat(BeatUnit unit) {
    for (const auto& row : kBeatUnits) {
        if (row.unit == unit) return row.quarters;
    }
    return 1.0;
}

double gridQuarters(Landing landing, BeatUnit unit) {
    switch (landing) {
        case Landing::Beats: return quartersPerBeat(unit);
        case Landing::Eighths: return 0.5;
        case Landing::Sixteenths: return 0.25;
        case Landing::Triplets: return 1.0 / 3.0;
    }
    return 1.0;
}

double barQuarters(const Meter& meter) { return meter.beats * meterBeatQuarters(meter); }

// Dividing 4.0 rather than 4 avoids integer truncation: 6/8 gives 0.5 here and 3.0 in barQuarters.
double meterBeatQuarters(const Meter& meter) { return 4.0 / meter.unit; }

std::optional<BeatUnit> beatUnitOfToken(std::string_view token) {
    for (const auto& row : kBeatUnits) {
        if (token == row.token) return row.unit;
    }
    return std::nullopt;
}

std::optional<Landing> landingOfToken(std::string_view token) {
    for (const auto& row : kLandings) {
        if (token == row.token) return row.landing;
    }
    return std::nullopt;
}

std::optional<Meter> meterOfToken(std::string_view token) {
    for (const Meter& m : kMeters) {
        if (token == std::to_string(m.beats) + "/" + std::to_string(m.unit)) return m;
    }
    return std::nullopt;
}

std::optional<double> stepOfToken(std::string_view token) {
    const std::string text(token);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // An empty text also ends at its terminator, so it needs its own test; "0.5x" fails on the
    // tail.
    if (text.empty() || *end != '\0') return std::nullopt;
    for (const double step : kTempoSteps) {
        // Hands back the table's own value, so "0.10" yields exactly the 0.1 row.
        if (std::abs(v - step) < 1e-9) return step;
    }
    return std::nullopt;
}

}  // namespace kestrin
