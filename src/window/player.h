#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

#include "cutlist/marks.h"
#include "scan/scan_job.h"
#include "window/sound_output.h"

namespace kestrin {

class PictureStream;
struct Picture;

// The review's transport: the position (frames from the scan start, as the cut list counts
// them), playing forwards with the video's sound or stepping backwards, at a speed, within a
// loop if one is set. While it plays forwards the sound's clock is the master: the frame shown
// is the frame under it (`followClock`), decoded on from the last one shown.
class Player : public QObject {
    Q_OBJECT
public:
    explicit Player(QObject* parent = nullptr);
    ~Player() override;

    // The video the review is of: frames 0 to `frames` - 1 from its frame `scanStart`.
    void setVideo(const ScanJob& video, std::int64_t scanStart, std::int64_t frames);
    void clearVideo();

    std::int64_t position() const { return position_; }
    // Moves there (held within the stretch) and says so, even when it is there already; playing
    // goes on from there.
    void setPosition(std::int64_t frame);

    bool playing() const { return speed_ != 0; }
    // Frames of the video per frame of real time: negative backwards, 0 paused.
    int speed() const { return speed_; }
    void play(int speed);
    void pause();
    // L: plays forwards, each press again twice as fast; J the same backwards.
    void shuttleForwards();
    void shuttleBackwards();
    // Pauses and moves `frames` on (back when negative).
    void step(int frames);

    // Plays round the stretch and back to its start; nothing plays straight on.
    void setLoop(std::optional<Stretch> loop);
    const std::optional<Stretch>& loop() const { return loop_; }

    // Shows the frame under `seconds` (after the video's first frame) of the clock, decoding on
    // to it: what each tick of forward play does with the sound's clock.
    void followClock(double seconds);
    // The clock forward play follows: seconds after the video's first frame.
    double clock() const { return sound_.clock(); }

    static constexpr int kFastest = 16;

signals:
    void positionChanged(std::int64_t frame);
    // A picture of a frame decoded on the way, before the position moves onto it.
    void pictureDecoded(std::int64_t videoFrame, const kestrin::Picture& picture);
    void playingChanged(bool playing);
    void speedChanged(int speed);
    // Once a video: why forward play is silent.
    void silent(kestrin::Silence why);

private:
    void tick();
    void startForwards();
    void moveTo(std::int64_t frame);
    void decodeOnTo(std::int64_t frame);
    std::int64_t lastFrame() const { return std::max<std::int64_t>(0, frames_ - 1); }

    std::optional<ScanJob> video_;
    std::int64_t scanStart_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t position_ = 0;
    int speed_ = 0;
    std::optional<Stretch> loop_;
    std::unique_ptr<PictureStream> pictures_;
    std::int64_t pictureSent_ = -1;  // the video frame whose picture went out last
    SoundOutput sound_;
    bool toldSilence_ = false;
    QTimer timer_;
};

}  // namespace kestrin
