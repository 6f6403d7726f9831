#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "burnt_in/luma_picture.h"
#include "burnt_in/picture_region.h"
#include "report/error.h"
#include "scan/video_frame.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin {


// A label as a burnt-in window shows it; drop-frame windows put ";" (or ".") before the frames.
struct BurntInLabel {
    Timecode label;
    bool dropFrame = false;
    bool operator==(const BurntInLabel& o) const { return label.sameLabel(o.label) && dropFrame == o.dropFrame; }
};

// The first HH:MM:SS:FF in an OCR reading, its fields in range; nothing when there is none.
std::optional<BurntInLabel> parseBurntInLabel(std::string_view text);

// Which pixels of a window are taken for its characters: the smaller of the two classes of level
// that part it best; or the lightest (darkest) of three, for characters over a picture near their
// own level with a border or shadow the other way; or the lightest (darkest) of what lies within
// a few characters' width of each column, for a label over a picture that is light behind some
// of its characters and dark behind others.
enum class CharacterLevels { Parted, Lightest, Darkest, LightestLocally, DarkestLocally };
// Every way, in the order a window is tried; a frame its own way does not read is tried the first
// three ways (the local ways, tried on every frame, turn a picture's busy parts into misreads).
inline constexpr CharacterLevels kCharacterLevels[] = {CharacterLevels::Parted, CharacterLevels::Lightest,
                                                       CharacterLevels::Darkest, CharacterLevels::LightestLocally,
                                                       CharacterLevels::DarkestLocally};
inline constexpr bool isLocal(CharacterLevels levels) {
    return levels == CharacterLevels::LightestLocally || levels == CharacterLevels::DarkestLocally;
}
inline constexpr CharacterLevels kFrameLevels[] = {CharacterLevels::Parted, CharacterLevels::Lightest,
                                                   CharacterLevels::Darkest};

// The size a window is handed to Tesseract at: large (at least some 60 pixels high, never
// shrunk), or small (shrunk to some 44), for a second reading that tells a misread of one size
// from the label.
enum class ReadingSize { Large, Small };

// Reads timecode labels off pictures with Tesseract's English model, told to see digits and
// separators only.
class TimecodeOcr {
public:
    static Result<TimecodeOcr> open();
    TimecodeOcr(TimecodeOcr&&) noexcept;
    TimecodeOcr& operator=(TimecodeOcr&&) noexcept;
    ~TimecodeOcr();

    // The label in `region` of the frame, or nothing when none can be read there.
    // `characters`, when known, is a part of the region (in fractions of it) that holds
    // characters and what lies right behind them, as the last digit found changing does: the
    // characters' level is judged there rather than over the whole region, so a window's box over
    // a picture of another brightness does not pass for the characters.
    std::optional<BurntInLabel> read(const VideoFrame& frame, const PictureRegion& region,
                                     const std::optional<PictureRegion>& characters = std::nullopt,
                                     CharacterLevels levels = CharacterLevels::Parted,
                                     ReadingSize size = ReadingSize::Large);
    // The same of a picture kept, or of the window alone kept (its region the whole of it).
    std::optional<BurntInLabel> read(const LumaPicture& picture, const PictureRegion& region,
                                     const std::optional<PictureRegion>& characters = std::nullopt,
                                     CharacterLevels levels = CharacterLevels::Parted,
                                     ReadingSize size = ReadingSize::Large);

    // How many digits the last reading held, a label or not: a window read as many digits in
    // no label's shape may still be read at another size.
    std::size_t lastDigits() const { return lastDigits_; }

private:
    struct Engine;
    explicit TimecodeOcr(std::unique_ptr<Engine> engine);
    std::optional<BurntInLabel> readWindow(const LumaPicture& window, const std::optional<PictureRegion>& characters,
                                           CharacterLevels levels, ReadingSize size);
    std::unique_ptr<Engine> engine_;
    std::size_t lastDigits_ = 0;
};

// The region of a frame alone, as `TimecodeOcr::read` takes it: read again later as the whole
// of a picture kept.
LumaPicture windowOf(const VideoFrame& frame, const PictureRegion& region);
LumaPicture windowOf(const LumaPicture& picture, const PictureRegion& region);

// What a stretch of readings says of the first frame's label: the label each reading implies for
// frame 0 (its own less its frame's distance from it, counted at `rate`), the one most readings
// agree on, and how many do. A label that does not count up one frame per frame with the others
// is outvoted, so a single misread never wins.
struct BurntInStart {
    BurntInLabel first;    // the label of the stretch's first frame
    std::size_t agreeing = 0;  // readings that imply it
    std::size_t frames = 0;    // frames in the stretch
    std::size_t read = 0;      // frames with a label read at all
    std::size_t runnerUp = 0;  // readings that imply the next most agreed first label
};
std::optional<BurntInStart> agreedStart(const std::vector<std::optional<BurntInLabel>>& readings,
                                        const rateStructure& rate);

}  // namespace kestrin
