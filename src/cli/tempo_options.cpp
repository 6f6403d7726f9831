/*
 * Parses the tempo finder's options into TempoOptions and describes them for the help, all from
 * one table whose rows pair an option's key and texts with the function that stores its value. The
 * parser, the usage text and the option table walk the same rows and pass over those that do not
 * belong to the given use, so an option is added or changed in one place. Markers are numbered
 * from 1 in what the user types and from 0 in what is stored. A setter answers with an empty
 * string when it took the value and with the message to show when it did not.
 */
#include "cli/tempo_options.h"

#include <cstdlib>
#include <optional>

namespace kestrin::cli {
namespace {

// A positive number below a million that fills the whole text, so "120x" is refused. The
// comparisons are negated so that NaN, for which each is false, is refused too.
std::optional<double> number(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v > 0) || !(v < 1e6)) return std::nullopt;
    return v;
}

// A marker's number as the CSV and the console count them, from 1; the index from 0.
std::optional<std::size_t> markerIndex(const std::string& text) {
    // Only digits pass, nine at most, so stoul cannot throw: 999999999 fits even 32 bits. "14"
    // becomes 13, and "0" is refused below.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto n = std::stoul(text);
    if (n < 1) return std::nullopt;
    return n - 1;
}

// Keeps empty items, so "3,,7" gives "3", "" and "7", and the setters then refuse the empty one
// instead of passing over a slip.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // The test includes the end of the text, so a trailing comma yields a last empty item and an
    // empty text yields one. Without a further comma, `from` ends one past the size and the loop
    // stops.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        out.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return out;
}

using Setter = std::string (*)(const std::string& value, TempoOptions& out);

// One option: its texts, the use it belongs to and its setter.
struct Spec {
    const char* key;
    const char* value;  // for the usage
    const char* help;
    bool forRun;        // also taken by a run, beside --write-tempo
    Setter set;
};

// Splits at the first dash, so "60-180" gives 60 and 180. Equal ends are allowed, which searches a
// single tempo, and nothing is stored unless both ends are good.
std::string setRange(const std::string& v, TempoOptions& o) {
    const auto dash = v.find('-');
    const auto low = dash == std::string::npos ? std::nullopt : number(v.substr(0, dash));
    const auto high = dash == std::string::npos ? std::nullopt : number(v.substr(dash + 1));
    if (!low || !high || *high < *low) return "--range takes LOW-HIGH in BPM, such as 60-180, not " + v;
    o.choice.search.lowBpm = *low;
    o.choice.search.highBpm = *high;
    return "";
}

std::string setStep(const std::string& v, TempoOptions& o) {
    const auto step = stepOfToken(v);
    if (!step) return "--step takes 1, 0.5, 0.25, 0.1 or 0.01, not " + v;
    o.choice.search.step = *step;
    return "";
}

std::string setUnit(const std::string& v, TempoOptions& o) {
    const auto unit = beatUnitOfToken(v);
    if (!unit) return "--unit takes quarter, eighth, dotted-quarter or half, not " + v;
    o.choice.search.unit = *unit;
    return "";
}

std::string setMeter(const std::string& v, TempoOptions& o) {
    const auto meter = meterOfToken(v);
    if (!meter) return "--meter takes 2/4, 3/4, 4/4, 5/4, 6/8, 7/8 or 12/8, not " + v;
    o.choice.search.meter = *meter;
    return "";
}

std::string setLanding(const std::string& v, TempoOptions& o) {
    const auto landing = landingOfToken(v);
    if (!landing) return "--landing takes beats, eighths, sixteenths or triplets, not " + v;
    o.choice.search.landing = *landing;
    return "";
}

// The marker's index is stored only together with OnHit; under the other two rules downbeatHit
// means nothing, and tempoCommand does not check it.
std::string setDownbeat(const std::string& v, TempoOptions& o) {
    TempoSearch& s = o.choice.search;
    if (v == "free") {
        s.downbeat = DownbeatRule::Free;
    } else if (v == "scan-start") {
        s.downbeat = DownbeatRule::AtScanStart;
    } else if (const auto marker = markerIndex(v)) {
        s.downbeat = DownbeatRule::OnHit;
        s.downbeatHit = *marker;
    } else {
        return "--downbeat takes free, scan-start or a marker's number, not " + v;
    }
    return "";
}

std::string setImportant(const std::string& v, TempoOptions& o) {
    // Cleared first, so a repeated option replaces the earlier list. A refusal may leave the list
    // partly filled, so the caller has to stop on the message.
    o.choice.important.clear();
    for (const std::string& item : commaList(v)) {
        const auto marker = markerIndex(item);
        if (!marker) return "--important takes markers' numbers separated by commas, not " + v;
        o.choice.important.push_back(*marker);
    }
    return "";
}

std::string setTolerance(const std::string& v, TempoOptions& o) {
    const auto t = number(v);
    // number() has already refused zero, so the tolerance lies above 0 and reaches 100 at most.
    if (!t || *t > 100) return "--tolerance takes frames, such as 0.5, not " + v;
    o.choice.search.toleranceFrames = *t;
    return "";
}

std::string setResults(const std::string& v, TempoOptions& o) {
    // Borrows the marker parser for its digits-only check and adds back the 1 it takes off: "10"
    // is read as 9 and stored as 10, and "1000" as 999, the largest that passes.
    const auto n = markerIndex(v);
    if (!n || *n >= 1000) return "--results takes a number from 1 to 1000, not " + v;
    o.choice.search.results = *n + 1;
    return "";
}

std::string setSplit(const std::string& v, TempoOptions& o) {
    o.splits.clear();
    for (const std::string& item : commaList(v)) {
        const auto marker = markerIndex(item);
        // Index 0 is refused because the first section begins there already. Each split must
        // exceed the one before, so no section is empty, and tempoCommand can check the last
        // alone.
        if (!marker || *marker == 0 || (!o.splits.empty() && *marker <= o.splits.back())) {
            return "--split takes markers' numbers after the first, rising, separated by commas, not " + v;
        }
        o.splits.push_back(*marker);
    }
    return "";
}

// "120" or "120,96@14,132@30": the first tempo from the first marker, each other from the
// marker whose number follows its @.
std::string setWriteTempo(const std::string& v, TempoOptions& o) {
    const std::string refusal = "--write-tempo takes BPM[,BPM@MARKER...], such as 120,96@14, not " + v;
    std::vector<TempoSection> sections;
    for (const std::string& item : commaList(v)) {
        const auto at = item.find('@');
        // Without an @, `at` is npos and substr takes the whole item.
        const auto bpm = number(item.substr(0, at));
        if (!bpm) return refusal;
        // The first tempo holds from the first marker and may not name one; each later item must.
        if (sections.empty()) {
            if (at != std::string::npos) return refusal;
            sections.push_back({0, *bpm});
            continue;
        }
        const auto marker = at == std::string::npos ? std::nullopt : markerIndex(item.substr(at + 1));
        // Strictly rising, so each section starts after the one before. "120,96@14" gives 120 from
        // index 0 and 96 from index 13.
        if (!marker || *marker <= sections.back().firstHit) return refusal;
        sections.push_back({*marker, *bpm});
    }
    // Stored only after every item has passed, so a refused value leaves the earlier sections and
    // writeTempo alone.
    o.choice.sections = sections;
    o.writeTempo = true;
    return "";
}

// The rows' order is the order of the help. Later lines of a help text carry 22 spaces for
// tempoUsageText, which prints them as they stand; tempoOptionTable strips them.
constexpr Spec kSpecs[] = {
    {"--write-tempo", "BPM[,BPM@N...]", "also write NAME-tempo.mid: this tempo from the first marker, each\n"
                                        "                      BPM@N from marker N on, and a Bar|Beat column in the CSV", true, setWriteTempo},
    {"--range", "LOW-HIGH", "tempos searched, in BPM (default 60-180)", false, setRange},
    {"--step", "BPM", "1, 0.5, 0.25, 0.1 or 0.01 (default 1)", false, setStep},
    {"--unit", "NOTE", "what a beat is: quarter (default), eighth, dotted-quarter, half", true, setUnit},
    {"--meter", "N/D", "2/4, 3/4, 4/4 (default), 5/4, 6/8, 7/8 or 12/8", true, setMeter},
    {"--landing", "GRID", "where a marker may land: beats (default), eighths, sixteenths,\n"
                          "                      triplets", true, setLanding},
    {"--downbeat", "WHERE", "bar 1 beat 1: free (the best fit, default), scan-start, or a\n"
                            "                      marker's number", true, setDownbeat},
    {"--important", "N,N...", "the markers that matter most, by number", true, setImportant},
    {"--tolerance", "FRAMES", "a marker within this of the grid lands (default 0.5)", true, setTolerance},
    {"--results", "N", "tempos listed per section (default 10)", false, setResults},
    {"--split", "N,N...", "a new section, with a tempo of its own, from each of these markers", false, setSplit},
};

}  // namespace

bool takeTempoOption(const std::vector<std::string>& args, std::size_t& i, TempoOptionUse use, TempoOptions& out,
                     std::string& error) {
    const std::string& a = args[i];
    const auto eq = a.find('=');
    const std::string key = a.substr(0, eq);
    for (const Spec& spec : kSpecs) {
        // The key must match in full; abbreviations are not taken. A row that does not belong to
        // `use` is passed over, so its option comes back as not taken and the caller can treat it
        // as unknown.
        if (key != spec.key || (use == TempoOptionUse::Run && !spec.forRun)) continue;
        if (use == TempoOptionUse::Search && key == "--write-tempo") continue;
        std::string value;
        if (eq != std::string::npos) {
            // An empty value, as in "--step=", still goes to the setter, which refuses it with its
            // own message.
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next word is the value whatever it looks like, even when it begins with dashes.
            // i stays on it, and the caller's own increment moves past.
            value = args[++i];
        } else {
            error = key + " needs a value";
            // Taken all the same, so that the caller reports the missing value and not an unknown
            // option.
            return true;
        }
        error = spec.set(value, out);
        return true;
    }
    return false;
}

std::string tempoUsageText(TempoOptionUse use) {
    std::string out;
    for (const Spec& spec : kSpecs) {
        if (use == TempoOptionUse::Run && !spec.forRun) continue;
        if (use == TempoOptionUse::Search && std::string(spec.key) == "--write-tempo") continue;
        // "  --step BPM" is 12 characters and gets 10 spaces to reach column 22. A head of 22 or
        // more would leave no gap, so its help moves down a line.
        std::string head = std::string("  ") + spec.key + " " + spec.value;
        // A long head puts its help on the next line, under the others'.
        head = head.size() < 22 ? head + std::string(22 - head.size(), ' ') : head + "\n" + std::string(22, ' ');
        out += head + spec.help + "\n";
    }
    return out;
}

OptionTable tempoOptionTable(TempoOptionUse use, TempoOptions& out) {
    OptionTable table;
    for (const Spec& spec : kSpecs) {
        // The same two tests as in takeTempoOption and tempoUsageText; the three have to agree, or
        // the help would offer what the parser refuses.
        if (use == TempoOptionUse::Run && !spec.forRun) continue;
        if (use == TempoOptionUse::Search && std::string(spec.key) == "--write-tempo") continue;
        // The table indents a help's later lines itself.
        std::string help = spec.help;
        for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
            const std::size_t text = help.find_first_not_of(' ', at + 1);
            // Removes the run of spaces after the newline and keeps the newline itself; if only
            // spaces follow, everything to the end goes.
            help.erase(at + 1, (text == std::string::npos ? help.size() : text) - at - 1);
        }
        // The row holds a reference to `out`, so the options must outlive the table. The setter's
        // pointer is copied into the row.
        table.push_back({spec.key, "", spec.value, help, [&out, set = spec.set](const std::string& v) { return set(v, out); }});
    }
    return table;
}

}  // namespace kestrin::cli
