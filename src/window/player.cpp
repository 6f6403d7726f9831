#include "window/player.h"

#include <algorithm>
#include <cstdlib>

#include "controller/thumbnail_queue.h"
#include "scan/playback.h"

namespace kestrin {
namespace {

// A gap the decoder closes quicker by seeking than by decoding every frame of it.
constexpr std::int64_t kMostFramesDecodedOn = 48;

double frameMilliseconds(const VideoTiming& video) {
    const double seconds = secondsOfFrame(video, 1);
    return seconds > 0.0 ? seconds * 1000.0 : 40.0;
}

}  // namespace

Player::Player(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Player::tick);
}

Player::~Player() { sound_.stop(); }

void Player::setVideo(const ScanJob& video, std::int64_t scanStart, std::int64_t frames) {
    pause();
    video_ = video;
    scanStart_ = scanStart;
    frames_ = frames;
    position_ = 0;
    loop_.reset();
    pictures_.reset();
    pictureSent_ = -1;
    toldSilence_ = false;
}

void Player::clearVideo() {
    pause();
    video_.reset();
    pictures_.reset();
    pictureSent_ = -1;
    frames_ = 0;
    position_ = 0;
    loop_.reset();
}

void Player::moveTo(std::int64_t frame) {
    position_ = frame;
    emit positionChanged(frame);
}

void Player::setPosition(std::int64_t frame) {
    moveTo(std::clamp<std::int64_t>(frame, 0, lastFrame()));
    if (speed_ > 0) startForwards();
}

void Player::play(int speed) {
    speed = std::clamp(speed, -kFastest, kFastest);
    if (!video_ || speed == 0) {
        pause();
        return;
    }
    const bool was = playing();
    speed_ = speed;
    if (speed > 0) {
        // Played to its end, it plays again from the start (of the loop, when there is one).
        const std::int64_t end = loop_ ? loop_->end - 1 : lastFrame();
        if (position_ >= end) moveTo(loop_ ? loop_->begin : 0);
        startForwards();
    } else {
        sound_.stop();
        timer_.start(std::max(1, static_cast<int>(frameMilliseconds(video_->video) / -speed)));
    }
    if (!was) emit playingChanged(true);
    emit speedChanged(speed_);
}

void Player::pause() {
    if (!playing()) return;
    speed_ = 0;
    timer_.stop();
    sound_.stop();
    emit playingChanged(false);
    emit speedChanged(0);
}

void Player::shuttleForwards() { play(speed_ > 0 ? speed_ * 2 : 1); }

void Player::shuttleBackwards() { play(speed_ < 0 ? speed_ * 2 : -1); }

void Player::setLoop(std::optional<Stretch> loop) {
    if (loop && loop->end <= loop->begin) loop.reset();
    loop_ = loop;
}

void Player::startForwards() {
    // The decoder's first picture (the slowest: a seek, and frame threads filling) comes before
    // the clock starts, so the sound does not start ahead of it.
    decodeOnTo(position_);
    const double from = secondsOfFrame(video_->video, scanStart_ + position_);
    if (const auto why = sound_.start(video_->videoFile, from, speed_); why && !toldSilence_) {
        toldSilence_ = true;
        emit silent(*why);
    }
    // A few looks at the clock a frame: the picture changes within a quarter frame of the sound.
    timer_.start(std::clamp(static_cast<int>(frameMilliseconds(video_->video) / 4), 2, 10));
}

void Player::tick() {
    if (speed_ > 0) {
        followClock(sound_.clock());
        return;
    }
    // Backwards, frame by frame.
    const std::int64_t first = loop_ ? loop_->begin : 0;
    if (position_ > first) {
        moveTo(position_ - 1);
    } else if (loop_) {
        moveTo(loop_->end - 1);
    } else {
        pause();
    }
}

void Player::followClock(double seconds) {
    if (!video_) return;
    const std::int64_t target = frameAtSeconds(video_->video, seconds) - scanStart_;
    if (loop_ && playing() && target >= loop_->end) {
        setPosition(loop_->begin);
        return;
    }
    decodeOnTo(target);
}

void Player::step(int frames) {
    pause();
    if (!video_) return;
    // Forwards the decoder goes on from the frame it is at, a frame's decoding instead of a
    // seek; backwards the picture comes as any other frame's does.
    if (frames == 1) {
        decodeOnTo(position_ + 1);
    } else {
        setPosition(position_ + frames);
    }
}

void Player::decodeOnTo(std::int64_t target) {
    const bool atEnd = target >= lastFrame();
    target = std::clamp<std::int64_t>(target, 0, lastFrame());
    const std::int64_t videoFrame = scanStart_ + target;
    if (!pictures_ || pictures_->frame() > videoFrame || videoFrame - pictures_->frame() > kMostFramesDecodedOn) {
        pictures_.reset();
        pictureSent_ = -1;
        if (auto opened = PictureStream::open(*video_, videoFrame, ThumbnailQueue::kPreviewWidth, ThumbnailQueue::kPreviewHeight)) {
            pictures_ = std::move(*opened);
        }
    }
    // Each picture goes out once, before the position that shows it.
    bool fresh = false;
    if (pictures_ && pictureSent_ != videoFrame) {
        if (const Picture* picture = pictures_->advanceTo(videoFrame)) {
            emit pictureDecoded(videoFrame, *picture);
            pictureSent_ = videoFrame;
            fresh = true;
        }
    }
    if (target != position_ || fresh) moveTo(target);
    if (atEnd && playing()) pause();
}

}  // namespace kestrin
