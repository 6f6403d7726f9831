#pragma once

#include <cstdint>
#include <string_view>

#include "timecode/display_form.h"
#include "timecode/frame_rate.h"

namespace kestrin {

// One SMPTE label. Fields hold whatever is stored in them; validity is always a separate test
// against a frame-rate context, because the same label can exist at one rate and not another.
class Timecode {
public:
    Timecode() = default;
    Timecode(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t frame)
        : hour_(hour), minute_(minute), second_(second), frame_(frame) {}

    std::int32_t hour() const { return hour_; }
    std::int32_t minute() const { return minute_; }
    std::int32_t second() const { return second_; }
    std::int32_t frame() const { return frame_; }
    double subs() const { return subs_; }
    std::uint32_t fps() const { return fps_; }
    std::int8_t dropFrameFlag() const { return dropFrameFlag_; }
    std::uint8_t rateByte() const { return rateByte_; }

    void setHour(std::int32_t v) { hour_ = v; }
    void setMinute(std::int32_t v) { minute_ = v; }
    void setSecond(std::int32_t v) { second_ = v; }
    void setFrame(std::int32_t v) { frame_ = v; }
    void setSubs(double v) { subs_ = v; }
    void setFps(std::uint32_t v) { fps_ = v; }
    void setDropFrameFlag(std::int8_t v) { dropFrameFlag_ = v; }
    void setRateByte(std::uint8_t v) { rateByte_ = v; }

    // Same label: the four counting fields agree.
    bool sameLabel(const Timecode& other) const {
        return hour_ == other.hour_ && minute_ == other.minute_ && second_ == other.second_ &&
               frame_ == other.frame_;
    }

    // Tests a text for non-numbers: true when there are none, every character being one of 0-9
    // (the empty text included).
    static bool testForNonNumbers(std::string_view text);
    // Digits read right-aligned: the last two are frames, then seconds, minutes, hours.
    static Timecode stringToTC(std::string_view digits);
    static DisplayForm tcToString(const Timecode& tc);
    static bool checkTCvalidity(const Timecode& tc, const rateStructure& rate);
    // Diagnostic aid: 0 session, 1 video, 2 start, 3 end; other contexts write nothing.
    static void printTC(const Timecode& tc, std::int32_t context);

private:
    std::int32_t hour_ = 0;
    std::int32_t minute_ = 0;
    std::int32_t second_ = 0;
    std::int32_t frame_ = 0;
    double subs_ = 0.0;
    std::uint32_t fps_ = 0;
    std::int8_t dropFrameFlag_ = 0;
    std::uint8_t rateByte_ = 0;
};

}  // namespace kestrin
