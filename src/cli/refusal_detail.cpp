/*
 * Explains a refused run in terms of the command line's options. lastLine cuts the refusal out of
 * the console text, and refusalDetail compares it with the known messages to choose an
 * explanation. The values shown are mostly read back from the controller, so it must still hold
 * the fields of the refused run. A refusal that matches none of the messages gets an empty string.
 */
#include "cli/refusal_detail.h"

#include <cstdio>
#include <filesystem>

#include "controller/messages.h"
#include "controller/root_controller.h"
#include "export/cut_list_timing.h"
#include "report/formatted.h"

namespace kestrin::cli {
namespace {

// The result points into `typed` and is null when no option filled the field.
const TypedTimecode* typedFor(const std::vector<TypedTimecode>& typed, TimecodeField field) {
    for (const TypedTimecode& t : typed) {
        if (t.field == field) return &t;
    }
    return nullptr;
}

std::string notALabel(const RootController& c, const std::vector<TypedTimecode>& typed) {
    const FrameRate& rate = c.rate();
    const std::string rateName = std::string(rate.label) + (rate.dropFrameFlag ? "" : " fps");
    std::string out;
    // Validity is judged on the controller's timecode for the field, while the message quotes the
    // typed text. The test for an option already told relies on its message starting with the
    // option and a space.
    for (const TypedTimecode& t : typed) {
        // The scan start typed from --video-start is that option's mistake, told once.
        if (Timecode::checkTCvalidity(c.timecode(t.field), rate) || out.find(std::string(t.option) + " ") == 0 ||
            out.find("\n" + std::string(t.option) + " ") != std::string::npos) {
            continue;
        }
        out += formatted(msg::kCliNotALabel, t.option, t.text.c_str(), rateName.c_str());
    }
    return out;
}

}  // namespace

// The search starts before a closing line feed, so "a\nb\n" gives "b\n" and not an empty string. A
// console of just "\n" gives "\n".
std::string lastLine(const std::string& console) {
    if (console.empty()) return {};
    const std::size_t end = console.back() == '\n' ? console.size() - 1 : console.size();
    const std::size_t at = console.rfind('\n', end == 0 ? 0 : end - 1);
    return console.substr(at == std::string::npos || end == 0 ? 0 : at + 1);
}

std::string refusalDetail(const RootController& c, const std::string& refusal, const std::vector<TypedTimecode>& typed,
                          const std::string& video, const std::string& earlierVersion) {
    const bool dropFrame = c.rate().dropFrameFlag == 1;
    auto label = [&](TimecodeField f) { return labelText(c.timecode(f), dropFrame); };
    if (refusal == msg::kIllegalTimecodes) return notALabel(c, typed);
    if (refusal == msg::kNoVideo || refusal == msg::kEarlierVersionUnreadable) {
        const std::string& path = refusal == msg::kNoVideo ? video : earlierVersion;
        std::error_code ec;
        // symlink_status does not follow links, so a link with a lost target is not called
        // missing. With `ec` it reports errors without throwing, and a path that can't be examined
        // gets no explanation.
        const bool missing = !path.empty() &&
                             std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
        return missing ? formatted(msg::kCliNoSuchFile, path.c_str()) : std::string();
    }
    const TypedTimecode* videoStart = typedFor(typed, TimecodeField::VideoStart);
    // The field may have been left at its default, with no typed entry to name; the message then
    // names the option that would set it.
    const char* videoOption = videoStart ? videoStart->option : "--video-start";
    if (refusal == msg::kVideoBeforeSession) {
        const std::string v = label(TimecodeField::VideoStart), s = label(TimecodeField::SessionStart);
        return formatted(msg::kCliVideoBeforeSession, videoOption, v.c_str(), s.c_str(), v.c_str(), videoOption);
    }
    if (refusal == msg::kStartBeforeVideo) {
        const std::string start = label(TimecodeField::Start), v = label(TimecodeField::VideoStart);
        return formatted(msg::kCliStartBeforeVideo, start.c_str(), videoOption, v.c_str(), v.c_str());
    }
    if (refusal == msg::kEndNotAfterStart) {
        const std::string end = label(TimecodeField::End), start = label(TimecodeField::Start);
        return formatted(msg::kCliEndNotAfterStart, end.c_str(), start.c_str());
    }
    return {};
}

}  // namespace kestrin::cli
