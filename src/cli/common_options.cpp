/*
 * Builds the options that several commands share. Each taking option carries a function that
 * stores the value through a reference or callback and returns an empty string, or returns the
 * message to show when it refuses the value. The variables handed in must therefore outlive the
 * option.
 */
#include "cli/common_options.h"

#include "controller/timecode_entry.h"
#include "timecode/frame_rate.h"

namespace kestrin::cli {
namespace {

// A timecode is taken as a field takes typed text; anything but digits is a mistake here,
// where no field could quietly put the previous value back.
bool timecodeText(const std::string& text) {
    for (char c : typedTimecodeDigits(text)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::string rateTokens(const char* between) {
    std::string out;
    // The separator goes before each token but the first, so none trails. The same list serves the
    // usage text and the refusal message.
    for (const FrameRate& r : FrameRateTable) out += (out.empty() ? "" : between) + std::string(r.token);
    return out;
}

Option textOption(const std::string& name, const std::string& argument, const std::string& help,
                  std::function<void(const std::string&)> take) {
    return {name, "", argument, help, [take = std::move(take)](const std::string& value) {
                take(value);
                // An explicit std::string, since a lambda's return statements must agree on one
                // type; the options below do the same.
                return std::string();
            }};
}

Option rateOption(std::optional<std::size_t>& row, const std::string& help) {
    // The match is exact, and `row` is written only on a match, so a refused value leaves it as it
    // was.
    return {"--rate", "", rateTokens("|"), help, [&row](const std::string& value) {
                for (std::size_t r = 0; r < FrameRateTable.size(); ++r) {
                    if (value == FrameRateTable[r].token) {
                        row = r;
                        return std::string();
                    }
                }
                return "--rate takes " + rateTokens(", ") + ", not " + value;
            }};
}

Option timecodeOption(const std::string& name, const std::string& help, std::function<void(const std::string&)> take) {
    return {name, "", "TC", help, [name, take = std::move(take)](const std::string& value) {
                // Checked before `take` is called, so a mistyped timecode never reaches the
                // caller's variable.
                if (!timecodeText(value)) return name + " takes a timecode such as 01:00:00:00, not " + value;
                take(value);
                return std::string();
            }};
}

Option videoStartOption(std::string& videoStart, bool& fromFile, const std::string& help, bool* burntIn) {
    Option o = timecodeOption("--video-start", help, [&videoStart](const std::string& v) { videoStart = v; });
    // The capture copies the plain timecode parser before the assignment replaces it; the new
    // function then hands it whatever is not a keyword.
    o.parse = [&fromFile, burntIn, timecode = o.parse](const std::string& value) {
        // Without `burntIn` the word is no keyword and goes on to the timecode check like other
        // text.
        if (burntIn && value == "burnt-in") {
            *burntIn = true;
            return std::string();
        }
        if (value != "file") return timecode(value);
        // Only the flag is set: `videoStart` keeps its earlier text, so callers have to look at
        // the flag first.
        fromFile = true;
        return std::string();
    };
    return o;
}

Option markerNamesOption(MarkerNames& names, const std::string& help) {
    return {"--marker-names", "", "x|numbered", help, [&names](const std::string& value) {
                if (value != "x" && value != "numbered") return std::string("--marker-names takes x or numbered");
                names = value == "numbered" ? MarkerNames::Numbered : MarkerNames::Plain;
                return std::string();
            }};
}

// There is no value to take, hence the null function.
Option helpOption(const std::string& help) { return {"--help", "-h", "", help, nullptr, true}; }
Option versionOption(const std::string& help) { return {"--version", "", "", help, nullptr, true}; }

std::filesystem::path absolutePath(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    // The error_code overload reports failure instead of throwing. Normalizing works on the text
    // alone, without asking the disk: /a/b/../c becomes /a/c even if b is a symbolic link.
    return ec ? std::filesystem::path(path) : p.lexically_normal();
}

}  // namespace kestrin::cli
