#pragma once

#include <QElapsedTimer>
#include <QIODevice>

#include <filesystem>
#include <memory>
#include <optional>

class QAudioSink;

namespace kestrin {

class SoundReader;

// Why the player plays without sound.
enum class Silence { NoSoundTrack, NoOutputDevice };

// The video's sound through the system's default audio output, and the clock the picture follows
// while it plays: the sound's own position where it is heard, the wall clock where it is silent.
class SoundOutput {
public:
    SoundOutput();
    ~SoundOutput();

    // Starts at `from` seconds after the video's first frame, `speed` times as fast; why it is
    // silent, if it is. The clock starts either way.
    std::optional<Silence> start(const std::filesystem::path& video, double from, double speed);
    void stop();
    // Seconds after the video's first frame of what is heard now.
    double clock() const;

private:
    class Feed;
    std::unique_ptr<Feed> feed_;
    std::unique_ptr<QAudioSink> sink_;
    double from_ = 0.0;
    double speed_ = 1.0;
    QElapsedTimer wall_;
};

}  // namespace kestrin
