#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

// What the tempo's number counts: beats of this note value per minute.
enum class BeatUnit { Quarter, Eighth, DottedQuarter, Half };

// The grid a hit may land on, in note values that do not depend on the beat unit, except
// Beats, which is the beat unit itself. Triplets are eighth-note triplets.
enum class Landing { Beats, Eighths, Sixteenths, Triplets };

struct Meter {
    int beats = 4;  // numerator
    int unit = 4;   // denominator, a power of two
    bool operator==(const Meter&) const = default;
};

// Each choice with its token (command line and panel).
struct BeatUnitRow {
    BeatUnit unit;
    const char* token;
    double quarters;  // the beat's length in quarter notes
};
inline constexpr std::array<BeatUnitRow, 4> kBeatUnits{{
    {BeatUnit::Quarter, "quarter", 1.0},
    {BeatUnit::Eighth, "eighth", 0.5},
    {BeatUnit::DottedQuarter, "dotted-quarter", 1.5},
    {BeatUnit::Half, "half", 2.0},
}};

struct LandingRow {
    Landing landing;
    const char* token;
};
inline constexpr std::array<LandingRow, 4> kLandings{{
    {Landing::Beats, "beats"},
    {Landing::Eighths, "eighths"},
    {Landing::Sixteenths, "sixteenths"},
    {Landing::Triplets, "triplets"},
}};

inline constexpr std::array<Meter, 7> kMeters{{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 8}, {7, 8}, {12, 8}}};
inline constexpr std::array<double, 5> kTempoSteps{{1.0, 0.5, 0.25, 0.1, 0.01}};

double quartersPerBeat(BeatUnit unit);
// Spacing of the landing grid in quarter notes.
double gridQuarters(Landing landing, BeatUnit unit);
double barQuarters(const Meter& meter);
// Length of one of the meter's counted beats (its denominator note) in quarter notes.
double meterBeatQuarters(const Meter& meter);

std::optional<BeatUnit> beatUnitOfToken(std::string_view token);
std::optional<Landing> landingOfToken(std::string_view token);
// "6/8"; only the meters offered.
std::optional<Meter> meterOfToken(std::string_view token);
// A step offered (1, 0.5, 0.25, 0.1 or 0.01).
std::optional<double> stepOfToken(std::string_view token);

}  // namespace kestrin
