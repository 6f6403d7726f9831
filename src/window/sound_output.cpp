/*
 * Plays a video's sound through the default audio output and tells the time the picture follows.
 * start() opens a reader at the wanted place and speed, in a format suited to the device, and
 * hands it to the sink through a read-only device the sink pulls from. clock() counts from what
 * the sink has played, or from the wall clock when there is no sink, so start() has to come before
 * it.
 */
#include "window/sound_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include "scan/playback.h"

namespace kestrin {

// What the sink pulls: the decoded sound, read as the output asks for it.
class SoundOutput::Feed : public QIODevice {
public:
    explicit Feed(std::unique_ptr<SoundReader> reader) : reader_(std::move(reader)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override {
        const int bytes = reader_->format().bytesPerFrame();
        // Whole frames only: if a frame takes 8 bytes, a request for 100 asks for 12 frames and
        // returns at most 96 bytes.
        const auto frames = static_cast<std::size_t>(size / bytes);
        return static_cast<qint64>(reader_->read(reinterpret_cast<std::uint8_t*>(data), frames)) * bytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<SoundReader> reader_;
};

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput() { stop(); }

std::optional<Silence> SoundOutput::start(const std::filesystem::path& video, double from, double speed) {
    stop();
    from_ = from;
    speed_ = speed;
    wall_.start();
    // The video's own want of sound is told before the machine's.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format = device.isNull() ? QAudioFormat() : device.preferredFormat();
    if (device.isNull()) format.setSampleRate(48000);
    format.setChannelConfig(QAudioFormat::ChannelConfigUnknown);
    // Mono or stereo only: the empty format used without a device has 0 channels and becomes 1, a
    // 6-channel one becomes 2.
    format.setChannelCount(std::min(2, std::max(1, format.channelCount())));
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isNull() && !device.isFormatSupported(format)) format.setSampleFormat(QAudioFormat::Int16);
    const SoundFormat wanted{format.sampleRate(), format.channelCount(), format.sampleFormat() == QAudioFormat::Float};
    auto reader = SoundReader::open(video, from, wanted, speed);
    if (!reader) return Silence::NoSoundTrack;
    if (device.isNull()) return Silence::NoOutputDevice;
    feed_ = std::make_unique<Feed>(std::move(*reader));
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(feed_.get());
    if (sink_->error() != QAudio::NoError) {
        stop();
        // stop() has dropped the sink, so clock() now reads the wall clock, restarted to leave out
        // the time spent opening.
        wall_.start();
        return Silence::NoOutputDevice;
    }
    wall_.start();
    return std::nullopt;
}

void SoundOutput::stop() {
    // The sink reads from the feed through a plain pointer, so it is stopped and destroyed first.
    if (sink_) sink_->stop();
    sink_.reset();
    feed_.reset();
}

double SoundOutput::clock() const {
    // What the sink has played, not what it was handed: the picture waits for the ear.
    const double elapsed = sink_ ? static_cast<double>(sink_->processedUSecs()) / 1e6
                                 : static_cast<double>(wall_.nsecsElapsed()) / 1e9;
    // Started at 10 s at speed 2, after 3 s of playing this gives 16 s.
    return from_ + elapsed * speed_;
}

}  // namespace kestrin
