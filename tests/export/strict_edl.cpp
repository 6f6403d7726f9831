/*
 * Splits the text into lines first, then walks them as a fixed three-line header followed by
 * groups of an event line, a clip name and optional comments. Reading stops at the first problem,
 * which is handed back as text in the result's error field. Events read before that point stay in
 * the result, so a caller has to look at the error before trusting the list. Timecode fields are
 * judged by countOfLabel at the rate passed in.
 */
#include "export/strict_edl.h"

#include <cstdio>

namespace kestrin::test {
namespace {

// Empty text gives no lines and no error, so the caller has to check the line count itself.
std::vector<std::string> crlfLines(std::string_view text, std::string& error) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            error = "last line does not end in CR LF";
            return {};
        }
        const std::string_view line = text.substr(start, end - start);
        for (const char ch : line) {
            const auto b = static_cast<unsigned char>(ch);
            // A lone CR or LF inside a line also lands here, since both are below 0x20.
            if (b < 0x20 || b > 0x7E) {
                error = "a byte that is not printable ASCII in line " + std::to_string(lines.size() + 1);
                return {};
            }
        }
        lines.emplace_back(line);
        start = end + 2;
    }
    return lines;
}

// The caller must have checked that the line reaches column `to`, as nothing here does.
bool blank(std::string_view line, std::size_t from, std::size_t to) {  // columns from..to, counted from 1
    for (std::size_t col = from; col <= to; ++col) {
        if (line[col - 1] != ' ') return false;
    }
    return true;
}

std::string columns(std::string_view line, std::size_t from, std::size_t to) {
    return std::string(line.substr(from - 1, to - from + 1));
}

// Returns an empty string on success, otherwise the problem without its line number, which the
// caller adds. The length check has to come first because the lookups after it index fixed
// positions.
std::string readEvent(std::string_view line, int expectedNumber, LabelRate rate, EdlEvent& event) {
    if (line.size() != 76) return "event line is " + std::to_string(line.size()) + " columns, not 76";
    char number[8];
    // Event 1000 prints as four characters and can't equal the three-column field, so a list ends
    // at 999 events.
    std::snprintf(number, sizeof number, "%03d", expectedNumber);
    if (columns(line, 1, 3) != number) return "event number " + columns(line, 1, 3) + ", expected " + number;
    event.number = expectedNumber;
    // blank() counts columns from 1 but line[] counts from 0, so line[13] is column 14 and
    // line[64] is column 65.
    if (!blank(line, 4, 5) || line[13] != ' ' || !blank(line, 19, 20) || line[24] != ' ' || line[28] != ' ' ||
        line[40] != ' ' || line[52] != ' ' || line[64] != ' ') {
        return "a separating column is not a space";
    }
    const std::string reel = columns(line, 6, 13);
    // For a field of spaces only, find_last_not_of gives npos, and adding 1 wraps it to 0.
    const std::size_t used = reel.find_last_not_of(' ') + 1;
    if (reel[0] == ' ' || used == 0) return "reel field empty or not left-aligned";
    // Only the trailing spaces are left out, so a space inside the name is refused.
    for (std::size_t i = 0; i < used; ++i) {
        const char ch = reel[i];
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_')) return "reel holds '" + reel + "'";
    }
    event.reel = reel.substr(0, used);
    if (columns(line, 15, 18) != "V   ") return "channel is not V";
    if (columns(line, 21, 24) != "C   ") return "transition is not a cut";
    if (!blank(line, 26, 28)) return "a cut with a transition length";
    // First columns of the four timecodes, in the order of `fields`; each is 11 characters wide,
    // so the first covers 30 to 40.
    const std::size_t starts[] = {30, 42, 54, 66};
    std::string* fields[] = {&event.sourceIn, &event.sourceOut, &event.recordIn, &event.recordOut};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = columns(line, starts[i], starts[i] + 10);
        if (countOfLabel(*fields[i], rate) < 0) return "'" + *fields[i] + "' is not a label of the rate";
    }
    return {};
}

}  // namespace

EdlReading readEdlStrictly(std::string_view text, LabelRate rate) {
    EdlReading out;
    const std::vector<std::string> lines = crlfLines(text, out.error);
    if (!out.error.empty()) return out;
    if (lines.size() < 3) {
        out.error = "no header";
        return out;
    }
    // The prefix is 7 characters, so a line of exactly 7 has no title text.
    if (lines[0].rfind("TITLE: ", 0) != 0 || lines[0].size() == 7 || lines[0].size() > 7 + 70) {
        out.error = "title line missing, empty or longer than 70 characters";
        return out;
    }
    out.title = lines[0].substr(7);
    if (lines[1] != "FCM: DROP FRAME" && lines[1] != "FCM: NON-DROP FRAME") {
        out.error = "second line is not an FCM line";
        return out;
    }
    out.frameCodeMode = lines[1].substr(5);
    if (!lines[2].empty()) {
        out.error = "no empty line after the header";
        return out;
    }
    // A list with a header and no events passes with an empty event list.
    for (std::size_t i = 3; i < lines.size(); i += 2) {
        if (i + 1 >= lines.size()) {
            out.error = "an event without its clip-name comment";
            return out;
        }
        EdlEvent event;
        const std::string problem = readEvent(lines[i], static_cast<int>(out.events.size() + 1), rate, event);
        if (!problem.empty()) {
            out.error = "line " + std::to_string(i + 1) + ": " + problem;
            return out;
        }
        const std::string prefix = "* FROM CLIP NAME: ";
        if (lines[i + 1].rfind(prefix, 0) != 0 || lines[i + 1].size() == prefix.size()) {
            out.error = "line " + std::to_string(i + 2) + " is not a clip-name comment";
            return out;
        }
        event.clipName = lines[i + 1].substr(prefix.size());
        // Moves i over the extra comments so that the loop's own step of 2 still lands on the next
        // event: with the event at index 3, its clip name at 4 and one comment at 5, i becomes 4
        // and then 6.
        for (; i + 2 < lines.size() && lines[i + 2].rfind("* ", 0) == 0; ++i) event.comments.push_back(lines[i + 2]);
        out.events.push_back(std::move(event));
    }
    return out;
}

}  // namespace kestrin::test
