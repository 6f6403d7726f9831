// The four timecode fields as a person types and pastes into them, clears them, switches the
// frame rate and takes the end from the video, driving the real controller through a front
// that only keeps what its controls would show. After every step the fields show the labels
// the job holds, validity is what the rate in force says, and a label's distance leads back
// to the label.
//
// Input: a rate selection, whether a video is chosen and its length in frames, then edits:
// an opcode byte (the field in its low two bits) and the edit's operands.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "controller/root_controller.h"
#include "controller/task_queue.h"
#include "fuzz_support.h"

namespace {

using kestrin::TextColour;
using kestrin::Timecode;
using kestrin::TimecodeField;
using kestrin::fuzz::require;

class FieldsView : public kestrin::View {
public:
    std::size_t rate = 0;
    std::array<std::string, 4> text;
    std::array<TextColour, 4> colour{};

    void showRunning(bool) override {}
    void showSensitivityEnabled(bool) override {}
    void showSensitivity(const std::string&) override {}
    void showRate(std::size_t row) override { rate = row; }
    void showMode(kestrin::ScanMode) override {}
    void showTimecode(TimecodeField f, const kestrin::DisplayForm& form) override { text[static_cast<int>(f)] = form.text; }
    void showTimecodeColour(TimecodeField f, TextColour c) override { colour[static_cast<int>(f)] = c; }
    void showChoices(const std::optional<std::filesystem::path>&, const std::optional<std::filesystem::path>&) override {}
    void showProgress(double) override {}
    void showCutCount(std::int32_t) override {}
    void showConsole(const std::string&) override {}
};

class Input {
public:
    explicit Input(std::span<const std::uint8_t> data) : data_(data) {}
    bool empty() const { return pos_ >= data_.size(); }
    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    std::string text(std::size_t length) {
        const std::size_t n = std::min(length, data_.size() - std::min(pos_, data_.size()));
        std::string out(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return out;
    }
    std::uint32_t word() { return static_cast<std::uint32_t>(byte()) << 24 | byte() << 16 | byte() << 8 | byte(); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

std::string label(const Timecode& tc) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%02d", tc.hour(), tc.minute(), tc.second(), tc.frame());
    return buf;
}

// Frames in 24 hours of labels at a row: the drop-frame count skips 2 labels in 9 minutes of 10.
std::int64_t framesInADay(std::size_t row) {
    const auto& rate = kestrin::FrameRateTable[row];
    return rate.dropFrameFlag == 1 ? 24 * 107892 : std::int64_t{rate.fps} * 86400;
}

struct Desk {
    FieldsView view;
    kestrin::TaskQueue queue;  // no run is started: only the probe's outcome comes through it
    kestrin::RootController controller{view, queue};
    std::size_t row = 0;  // the rate the controller must be working at
    bool videoChosen = false;
    std::int64_t videoLength = 0;

    const Timecode& tc(TimecodeField f) const { return controller.timecode(f); }
    bool valid(TimecodeField f) const { return Timecode::checkTCvalidity(tc(f), kestrin::FrameRateTable[row]); }
    std::string& textOf(TimecodeField f) { return view.text[static_cast<int>(f)]; }

    // A segment of the rate control, or any index at all set as the context (outside the table
    // it must change nothing).
    void select(std::int64_t segment) {
        if (segment >= 0 && segment < static_cast<std::int64_t>(kestrin::FrameRateTable.size())) {
            controller.TCSegmentedControlSelection(static_cast<std::size_t>(segment));
            row = static_cast<std::size_t>(segment);
        } else {
            controller.setFrameRateContext(segment);
        }
    }

    void edited(TimecodeField f, std::string text) {
        textOf(f) = text;
        controller.controlTextDidChange(f, text);
        checkValidity(true);
    }

    // A label that goes red is red at once; one that turns valid is black again at the latest
    // when editing ends.
    void checkValidity(bool whileTyping) {
        bool all = true;
        for (TimecodeField f : kestrin::kTimecodeFields) {
            const TextColour c = view.colour[static_cast<int>(f)];
            if (valid(f)) {
                require(c == TextColour::Black, "a valid label is black");
            } else {
                require(!whileTyping || c == TextColour::Red, "an invalid label goes red");
                all = false;
            }
        }
        require(controller.isTCvalid() == all, "validity is that of all four labels at the rate in force");
    }

    void checkAlways() {
        require(controller.rateRow() == row, "the rate in force is the one last selected");
        for (TimecodeField f : kestrin::kTimecodeFields) {
            if (textOf(f) != label(tc(f))) {
                std::fprintf(stderr, "field %d shows \"%s\" but holds %s\n", static_cast<int>(f), textOf(f).c_str(),
                             label(tc(f)).c_str());
            }
            require(textOf(f) == label(tc(f)), "a field shows the label the job holds");
            if (!valid(f)) continue;
            const std::int32_t distance = controller.calculateTCdistance(Timecode(), tc(f));
            require(distance >= 0, "a valid label has a distance");
            require(controller.distanceToTC(distance).sameLabel(tc(f)), "the distance leads back to the label");
        }
    }

    void useLastTimecode(bool on) {
        const Timecode before = tc(TimecodeField::End);
        const bool applies = on && videoChosen && controller.isTCvalid();
        const std::int64_t fromZero = applies ? controller.calculateTCdistance(Timecode(), tc(TimecodeField::VideoStart)) : -1;
        controller.useLastTCbutton(on);
        if (!applies) {
            require(tc(TimecodeField::End).sameLabel(before), "the end stays unless it can be taken from the video");
        } else if (const std::int64_t length = controller.videoLengthOnTimecode();
                   fromZero >= 0 && fromZero + length < framesInADay(row)) {
            // At 25 fps the video's frames are the timecode's; at any other rate its length
            // follows from its duration.
            require(row != 3 || length == videoLength, "the length at the video's own rate is its frames");
            require(valid(TimecodeField::End), "an end within the day is a label");
            require(controller.calculateTCdistance(Timecode(), tc(TimecodeField::End)) == fromZero + length,
                    "the end lies the video's length after the video start");
        }
    }
};

std::int64_t segmentFrom(std::uint8_t b) {
    if (b == 0x7F) return std::numeric_limits<std::int64_t>::max();
    if (b == 0x80) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int8_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrin::fuzz::silenceLog();
    Input input(std::span(data, size));
    Desk desk;
    desk.controller.viewDidLoad();
    desk.select(segmentFrom(input.byte()));
    if (input.byte() & 1) {
        desk.controller.videoChosen(KESTRIN_FUZZ_VIDEO);
        desk.queue.runUntil([&] { return !desk.controller.isProbing(); });
        require(desk.controller.videoFile().has_value(), "the seed video is read");
        require(desk.view.rate == 3, "the 25 fps video selects 25 fps");
        desk.row = 3;
        desk.videoChosen = true;
        desk.videoLength = input.word();
        desk.controller.setTotalVideoLengthInFramesForTesting(desk.videoLength);
    }
    desk.checkAlways();

    while (!input.empty()) {
        const std::uint8_t op = input.byte();
        const auto f = static_cast<TimecodeField>(op & 3);
        switch ((op >> 2) & 7) {
            case 0:  // typing a few characters at the end
                desk.edited(f, desk.textOf(f) + input.text(input.byte() % 16));
                break;
            case 1:  // pasting over the whole text
                desk.edited(f, input.text(input.byte()));
                break;
            case 2: {  // pasting a very long text
                const std::string chunk = input.text(input.byte() % 32 + 1);
                std::string text;
                for (int i = input.byte() * 64 + 1; i > 0; --i) text += chunk;
                desk.edited(f, std::move(text));
                break;
            }
            case 3: {  // backspace, byte by byte, so a character can be cut in half
                std::string text = desk.textOf(f);
                text.resize(text.size() - std::min<std::size_t>(text.size(), input.byte() % 8 + 1));
                desk.edited(f, std::move(text));
                break;
            }
            case 4:
                desk.controller.controlTextDidEndEditing();
                desk.checkValidity(false);
                break;
            case 5:
                desk.controller.clearPressed(f);
                break;
            case 6:
                desk.select(segmentFrom(input.byte()));
                break;
            case 7:
                desk.useLastTimecode(input.byte() % 4 != 0);
                break;
        }
        desk.checkAlways();
    }
    return 0;
}
