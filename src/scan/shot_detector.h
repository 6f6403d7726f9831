#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scan/video_frame.h"

namespace kestrin {

// A rectangle of the picture the scorer leaves out, in percent of its width and height
// (burnt-in timecode, captions). Empty (zero width or height) means the whole picture counts.
struct IgnoreRegion {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

struct ShotSettings {
    // The one knob: a frame is a candidate cut when its cut strength (shotCutStrengths) is
    // above it. Higher finds fewer. Raising it asks for both a larger change and a larger lead
    // over the neighbouring frames.
    int threshold = 12;
    // Frames a shot lasts at least; of cuts closer than this the stronger stays, but for the two
    // cuts of a shorter shot of a picture of its own: a frame that is no blend of the frames
    // either side, or frames that change far less among themselves than at both cuts.
    int minShotFrames = 2;
    // Used by the scorer only: changing it needs a new pass over the video.
    IgnoreRegion ignore;
};

// What the scan keeps of each examined frame: twenty-four bytes, from which every decision at any
// threshold and minimum shot length is derived again without decoding. Changes are in
// hundredths of a level (luma plus half of each chroma difference, 8-bit code values, luma
// compared at a common mean and contrast); all are 0 for the first frame.
struct ShotSignal {
    // Mean change from the previous frame over the sampled cells, cell against cell. Tells
    // repeated frames (film transferred with doubled frames) from moving ones.
    std::uint16_t change = 0;
    // The same against the frame before the previous one: tells a flash (this frame's
    // neighbours alike) from a cut. Meaningless for the first two frames.
    std::uint16_t skipChange = 0;
    // And against the frames three and four back: a flash of two or three frames ends in a
    // picture like the one before it.
    std::uint16_t threeBackChange = 0, fourBackChange = 0;
    // The change left when the previous frame is first shifted by the amount, up to a quarter of
    // the picture each way, that matches it best as a whole, and then each block of 4 by 4 cells
    // by up to three cells more on its own: a pan, a jolt or a turn of a hand-held camera leaves
    // little of it, a new shot most of it. A whole-picture shift of more than a sixth of the
    // picture is not believed (no camera moves that far between two frames, while a new shot may
    // match a shifted old one over their overlap): the blocks are then matched around no shift.
    // The score a cut is judged by.
    std::uint16_t shiftedChange = 0;
    // Share of the sampled cells whose colour moved to another part of the colour histogram, in
    // ten-thousandths: blind to where things are, so motion hardly raises it, while a new shot
    // in other colours does.
    std::uint16_t histogramChange = 0;
    // Share of the counted cells that changed by more than 8 levels once shifted, luma less the
    // two pictures' median difference, in ten-thousandths. Unlike the mean change it is deaf to
    // noise and to a faint drift all over the picture, so a card of text replacing another on a
    // still background stands out.
    std::uint16_t changedCells = 0;
    // Of the cells that hold an edge (more than 8 levels from the next cell across or down) in
    // either picture or that changed, the share that changed, in ten-thousandths: nearly all for
    // a new shot or a new card, a small part when a tile, a button or a pointer changes on a
    // screen that otherwise stays.
    std::uint16_t changedContent = 0;
    // Mean change of those cells, in hundredths of a level: the text of a card changes its cells
    // by far more than the line, while the steps of a slow fade cross it only just.
    std::uint16_t changedLevel = 0;
    // When the change lies in a few blocks of 4 by 4 cells (a third of the picture at most) and
    // this frame changed at least half as much again as the one before, the share of those
    // blocks' change left when each is matched anywhere within 12 cells, the worse of the two
    // ways (this frame's blocks in the previous one and back), in ten-thousandths; 10000 when not
    // judged. Small when something on a screen that stays was moved (a tile, a window), since
    // its picture is still there, only elsewhere; a new card is not found in the old one.
    std::uint16_t moved = 10000;
    // Share of this frame's cells that hold an edge, in ten-thousandths: next to none in a picture
    // of one colour, as at the bottom of a fade to black or white.
    std::uint16_t edgeCells = 0;
    // Of the pairs of neighbouring cells (across and down) whose luma differs by more than 4
    // levels in both pictures, once shifted, the share whose order of brightness is reversed, in
    // ten-thousandths; 10000 when fewer than 1 percent of the pairs can be judged. Near none for
    // the same picture made brighter or darker (a flash of light, an exposure step), near half
    // for another picture.
    std::uint16_t reordered = 0;
    // This frame's contrast: the mean distance of its cells' luma from their mean, in hundredths
    // of a level. A few levels in a dark scene, where every change is as much smaller.
    std::uint16_t contrast = 0;

    bool operator==(const ShotSignal&) const = default;
};

// Turns decoded frames, fed one at a time in presentation order, into their ShotSignal. It
// averages a fixed grid of 64 by 36 cells (16 luma and 4 of each chroma sample per cell), so
// the signal means the same at any picture size and costs the same at any resolution.
class ShotScorer {
public:
    static constexpr int kColumns = 64, kRows = 36, kCells = kColumns * kRows;

    explicit ShotScorer(IgnoreRegion ignore = {}) : ignore_(ignore) {}

    ShotSignal add(const VideoFrame& frame);

    // The same in two steps, so that a scan can read the picture on its decoding thread and
    // score it on another, in frame order: a picture reduced to the grid, then its signal.
    // Each ShotScorer keeps the state of one step: one samples, another scores.
    struct Sampled;
    void sample(const VideoFrame& frame, Sampled& into);
    ShotSignal score(const Sampled& sampled);

    // Cells outside the ignore region for the picture size last seen.
    int countedCells() const { return counted_; }

    // Per cell: sum of 16 luma samples, sums of 4 Cb and 4 Cr samples.
    using Thumb = std::array<std::uint16_t, 3 * kCells>;

private:
    ShotSignal scoreNewest();
    // Luma, Cb and Cr per cell in sixteenths of a level, luma less its mean and scaled to a
    // common contrast.
    using Levels = std::array<std::int32_t, 3 * kCells>;
    // Blocks of 4 by 4 cells for the coarse search of the shift.
    static constexpr int kBlock = 4, kBlockColumns = kColumns / kBlock, kBlockRows = kRows / kBlock;
    static constexpr int kBlocks = kBlockColumns * kBlockRows;
    using BlockLevels = std::array<std::int32_t, 3 * kBlocks>;
    // Counts, in 256ths of a cell, of the counted cells' mean luma in 32 bins and of mean Cb
    // and Cr in 16 each.
    static constexpr int kLumaBins = 32, kChromaBins = 16;
    using Histogram = std::array<std::int32_t, kLumaBins + 2 * kChromaBins>;

    // Mean and mean absolute deviation of a picture's luma sums over the counted cells.
    struct Shape {
        float mean = 0, spread = 0;
    };
    struct Gains {
        float a, b;
    };

    void layOut(int width, int height);
    void sample(const VideoFrame& frame, Thumb& into) const;
    void shape(const Thumb& thumb, Shape& into) const;
    static Gains gains(const Shape& a, const Shape& b);
    // Of the pictures in two slots of thumbs_.
    std::uint16_t difference(std::size_t a, std::size_t b) const;
    void levelsOf(std::size_t slot, float gain, Levels& into) const;
    // The shift of picture `b` that matches picture `a` best, in cells.
    struct Shift {
        int dx = 0, dy = 0;
    };
    Shift bestShift(std::size_t a, std::size_t b);
    // Of the levels bestShift left, around the shift given.
    double blockMatchedChange(const Shift& around) const;
    std::uint16_t movedShare(const Shift& around) const;
    void count(const Thumb& thumb, Histogram& into) const;
    std::uint16_t histogramDifference(const Histogram& a, const Histogram& b) const;
    using CellMask = std::array<std::int32_t, kCells>;
    // Returns how many counted cells hold an edge.
    int edgesOf(const Thumb& thumb, CellMask& into) const;
    std::uint16_t reorderedShare(std::size_t a, std::size_t b, const Shift& shift) const;
    void cellChanges(std::size_t a, std::size_t b, const CellMask& edgesA, const CellMask& edgesB, const Shift& shift, ShotSignal& out) const;

    IgnoreRegion ignore_;
    int width_ = -1, height_ = -1;
    int counted_ = 0, countedBlocks_ = 0;
    // Sample positions: each cell reads 4 luma samples on each of 4 rows and 4 of each chroma
    // on one: every row read costs its cache lines, and chroma changes least within a cell.
    std::array<int, 4 * kColumns> lumaX_{};
    std::array<int, 4 * kRows> lumaY_{};
    std::array<int, 4 * kColumns> chromaX_{};
    std::array<int, kRows> chromaY_{};
    std::vector<int> countedCells_;
    // Per cell (per block): all ones when it counts in full, 0 when the ignore region takes
    // any of it; weights_ holds the same as 1 and 0.
    std::array<std::int32_t, kCells> cellCounted_{};
    std::array<float, kCells> weights_{};
    std::array<std::int32_t, kBlocks> blockCounted_{};
    // This frame and the four before it.
    static constexpr std::int64_t kKept = 5;
    std::array<Thumb, kKept> thumbs_{};
    std::array<Shape, kKept> shapes_{};
    std::array<Histogram, kKept> histograms_{};
    // All ones for the cells with an edge, of this frame and the one before, by frames_ % 2.
    std::array<CellMask, 2> edges_{};
    Levels levelsA_{}, levelsB_{};
    BlockLevels blocksA_{}, blocksB_{};
    std::int64_t frames_ = 0;
    // The plain change of the frame before this one.
    std::uint16_t lastChange_ = 0;
};

struct ShotScorer::Sampled {
    int width = 0, height = 0;
    Thumb thumb{};
};

// The value a review panel plots for each frame, with the threshold as a horizontal line. A
// frame's lead weighs how far its shifted change stands above the mean of the two frames on
// either side (repeated frames passed over) against how far its histogram change does, as the
// product of the two ratios to the powers 0.7 and 0.3, so a cut between pictures of the same
// colours still leads on its spatial change alone. The strength is the larger of two readings:
// for moving pictures the smaller of the shifted change in levels and 7.5 times the lead less one
// (at the default 12: 12 levels and 2.6 times), for still ones the smaller of 10 times the
// change and 4 times the lead less one (1.2 levels and four times), and for a card of text a
// reading of its changed cells, when they changed by far more than the line, and for a jump
// within one shot of a moving scene a reading of how far its changed cells lead those of the
// frames either side, all of which move (jumpInLivingScene), and for a cut between a busy picture
// and a calm one the still reading against the calm side alone (busyToCalm). A picture of one colour reached over
// more than one frame (a fade to black or white) has only the card reading; a change to a part of
// the picture's content has only the jump reading, and one found again moved no strength. A
// frame above the threshold is a candidate; the flash and minimum-shot rules of decideShotCuts
// then apply.
std::vector<double> shotCutStrengths(const std::vector<ShotSignal>& signal);

// Why a frame that would have cut is no cut.
enum class ShotRule : std::uint8_t {
    MinimumShot,    // closer than the minimum shot length to a stronger cut, with no shot between
    Flash,          // a flash of light, or the return from one
    PartOfScreen,   // the change held too little of the picture's content
    MovedOnScreen,  // the change was found again moved, on a screen that stays
    Fade,           // the bottom of a fade to a picture of one colour
};

// A frame whose strength, without the rule, is above the threshold.
struct ShotSuppression {
    std::int64_t frame = 0;
    double strength = 0;  // what shotCutStrengths would give it without the rule
    ShotRule rule = ShotRule::MinimumShot;

    bool operator==(const ShotSuppression&) const = default;
};

// A gradual change from one picture to another, never a cut: frames first to last, indices into
// the examined frames.
enum class TransitionKind : std::uint8_t { Dissolve, FadeOut, FadeIn };
struct Transition {
    std::int64_t first = 0, last = 0;
    TransitionKind kind = TransitionKind::Dissolve;

    std::int64_t frames() const { return last - first + 1; }
    bool operator==(const Transition&) const = default;
};

// All ascending by frame.
struct ShotDecision {
    std::vector<std::int64_t> cuts;
    std::vector<ShotSuppression> suppressed;
    std::vector<Transition> transitions;
};

// The dissolves and fades of the signal, none holding a cut of `cuts`: a
// run of frames whose contrast falls steadily to (a fade out) or rises from (a fade in) a picture
// of one colour (findFades), or else a run whose colours move steadily, growing away from the
// picture before it frame after frame (a dissolve). Independent of the threshold but for the cuts
// given.
std::vector<Transition> findTransitions(const std::vector<ShotSignal>& signal, const std::vector<std::int64_t>& cuts);

// Cut positions as indices into the examined frames, ascending; a cut at i means frame i is
// the first frame of the new shot. Frame 0 is never a cut. Every frame that is above the
// threshold but for a rule is kept in `suppressed` with the first rule that takes it: part of the
// screen, moved, fade (these three on the strength itself), then flash, then minimum shot, then
// fade again for a cut that a fade found by its contrast holds. A pure function of its inputs.
ShotDecision decideShots(const std::vector<ShotSignal>& signal, const ShotSettings& settings);
// decideShots(...).cuts.
std::vector<std::int64_t> decideShotCuts(const std::vector<ShotSignal>& signal, const ShotSettings& settings);

}  // namespace kestrin
