#include "scan/file_timecode.h"

#include <cstdio>

namespace kestrin {
namespace {

constexpr int kMostFramesPerSecond = 60;

struct Label {
    int hours, minutes, seconds, frames;
};

bool rateAllows(int framesPerSecond, bool dropFrame) {
    if (framesPerSecond < 1 || framesPerSecond > kMostFramesPerSecond) return false;
    return !dropFrame || framesPerSecond == 30 || framesPerSecond == 60;
}

// Labels skipped at the start of every minute but each tenth: 2 at 29.97, 4 at 59.94.
int dropped(int framesPerSecond) { return framesPerSecond / 15; }

bool exists(const Label& l, int framesPerSecond, bool dropFrame) {
    if (l.hours < 0 || l.hours >= 24 || l.minutes < 0 || l.minutes >= 60 || l.seconds < 0 || l.seconds >= 60 ||
        l.frames < 0 || l.frames >= framesPerSecond) {
        return false;
    }
    return !(dropFrame && l.seconds == 0 && l.minutes % 10 != 0 && l.frames < dropped(framesPerSecond));
}

FileTimecode written(const Label& l, bool dropFrame) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", l.hours, l.minutes, l.seconds, dropFrame ? ';' : ':',
                  l.frames);
    return {text, dropFrame};
}

}  // namespace

std::optional<FileTimecode> timecodeOfFrame(std::int64_t frame, int framesPerSecond, bool dropFrame,
                                            bool wrapsAtMidnight) {
    if (!rateAllows(framesPerSecond, dropFrame) || frame < 0) return std::nullopt;
    const std::int64_t fps = framesPerSecond;
    const std::int64_t drop = dropFrame ? dropped(framesPerSecond) : 0;
    // Frames of ten minutes, the first minute whole and nine with `drop` labels fewer.
    const std::int64_t perTenMinutes = fps * 600 - 9 * drop;
    const std::int64_t perDay = perTenMinutes * 144;
    if (frame >= perDay) {
        if (!wrapsAtMidnight) return std::nullopt;
        frame %= perDay;
    }
    // The labels drop-frame counting skipped before it, put back, give a count of labels.
    if (dropFrame) {
        const std::int64_t perMinute = fps * 60 - drop;
        const std::int64_t tens = frame / perTenMinutes;
        const std::int64_t rest = frame % perTenMinutes;
        frame += 9 * drop * tens + (rest > drop ? drop * ((rest - drop) / perMinute) : 0);
    }
    const Label label{static_cast<int>(frame / (fps * 3600)), static_cast<int>(frame / (fps * 60) % 60),
                      static_cast<int>(frame / fps % 60), static_cast<int>(frame % fps)};
    if (!exists(label, framesPerSecond, dropFrame)) return std::nullopt;
    return written(label, dropFrame);
}

std::optional<FileTimecode> timecodeOfLabel(std::string_view text, int framesPerSecond) {
    // Exactly HH:MM:SS?FF: a sign, a field of one or three digits or anything after it is not a
    // label any writer makes.
    if (text.size() != 11) return std::nullopt;
    auto field = [&](std::size_t at) -> int {
        const char a = text[at], b = text[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
        return (a - '0') * 10 + (b - '0');
    };
    if (text[2] != ':' || text[5] != ':') return std::nullopt;
    const char frames = text[8];
    if (frames != ':' && frames != ';' && frames != '.' && frames != ',') return std::nullopt;
    const bool dropFrame = frames != ':';
    const Label label{field(0), field(3), field(6), field(9)};
    if (!rateAllows(framesPerSecond, dropFrame) || !exists(label, framesPerSecond, dropFrame)) return std::nullopt;
    return written(label, dropFrame);
}

}  // namespace kestrin
