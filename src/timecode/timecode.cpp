/*
 * Turns digits into a timecode label, formats labels for display or the log, and tests them
 * against a frame rate. The conversion itself rejects nothing: stringToTC takes its characters as
 * digits unchecked, so testForNonNumbers belongs before it and checkTCvalidity after it.
 */
#include "timecode/timecode.h"

#include <cstdio>
#include <string>

#include "report/diagnostic_log.h"
#include "timecode/drop_frame.h"

namespace kestrin {
namespace {

std::string formatLabel(const char* prefix, const Timecode& tc) {
    // Fields may hold out-of-range values: four of up to 11 characters, three colons, the 12 of
    // "session TC: " and the terminator make 60, within the buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%02d:%02d:%02d:%02d", prefix, tc.hour(), tc.minute(), tc.second(),
                  tc.frame());
    return buf;
}

std::int32_t twoDigits(std::string_view text, std::size_t at) {
    auto digit = [&](std::size_t i) { return static_cast<std::int32_t>(text[at + i] - '0'); };
    return digit(0) * 10 + digit(1);
}

}  // namespace

bool Timecode::testForNonNumbers(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') {
            logLine("non-numeric char found.");
            return false;
        }
    }
    return true;
}

Timecode Timecode::stringToTC(std::string_view digits) {
    Timecode tc;
    if (digits.empty()) {
        logLine("case 0 encountered.");
        return tc;
    }
    if (digits.size() > 8) logLine("string length issue?");
    std::string padded;
    // "123" becomes "00000123", read as second 1, frame 23. Of a longer text only the first eight
    // characters count.
    if (digits.size() < 8) padded.assign(8 - digits.size(), '0');
    padded.append(digits.substr(0, 8));
    tc.setHour(twoDigits(padded, 0));
    tc.setMinute(twoDigits(padded, 2));
    tc.setSecond(twoDigits(padded, 4));
    tc.setFrame(twoDigits(padded, 6));
    return tc;
}

DisplayForm Timecode::tcToString(const Timecode& tc) {
    DisplayForm form;
    form.text = formatLabel("", tc);
    return form;
}

bool Timecode::checkTCvalidity(const Timecode& tc, const rateStructure& rate) {
    if (tc.hour() < 0 || tc.hour() > 23) return false;
    if (tc.minute() < 0 || tc.minute() > 59) return false;
    if (tc.second() < 0 || tc.second() > 59) return false;
    // Frames count from 0, so at 25 fps frame 24 passes and 25 fails.
    if (tc.frame() < 0 || static_cast<std::int64_t>(tc.frame()) >= static_cast<std::int64_t>(rate.fps)) return false;
    if (rate.dropFrameFlag == 1 && dropframe::isSkippedLabel(tc)) return false;
    return true;
}

void Timecode::printTC(const Timecode& tc, std::int32_t context) {
    static constexpr const char* prefixes[] = {"session TC: ", "video TC: ", "start TC: ", "end TC: "};
    if (context < 0 || context > 3) return;
    logLine(formatLabel(prefixes[context], tc));
}

}  // namespace kestrin
