// How far the review's player's picture trails the sound's clock while it plays: each time the
// picture changes, the clock's lead over the start of the frame now shown, in frames (under one
// means the picture is never a frame behind the sound), median and worst, and how often a frame
// was passed over. Run with an audio output (a null sink will do) to measure the sound's own
// clock; without one the wall clock stands in, as the player says.
// Usage: player_sync VIDEO [SECONDS]
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "scan/playback.h"
#include "scan/video_probe.h"
#include "window/player.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: player_sync VIDEO [SECONDS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto probe = kestrin::probeVideo(argv[1]);
    if (!probe) return 1;
    kestrin::ScanJob video;
    video.videoFile = argv[1];
    video.video = kestrin::videoTimingOf(*probe);
    video.samples = probe->samples;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 8.0;

    kestrin::Player player;
    player.setVideo(video, 0, video.video.totalVideoLengthInFrames);
    const double frame = kestrin::secondsOfFrame(video.video, 1);
    std::vector<double> lead;
    std::int64_t last = -1, skipped = 0;
    QObject::connect(&player, &kestrin::Player::silent, [](kestrin::Silence why) {
        std::printf("silent: %s\n", why == kestrin::Silence::NoSoundTrack ? "no sound track" : "no audio output");
    });
    QObject::connect(&player, &kestrin::Player::positionChanged, [&](std::int64_t at) {
        if (!player.playing()) return;
        lead.push_back((player.clock() - kestrin::secondsOfFrame(video.video, at)) / frame);
        if (last >= 0 && at > last + 1) skipped += at - last - 1;
        last = at;
    });
    player.play(1);
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QApplication::quit);
    app.exec();
    player.pause();
    if (lead.empty()) return 1;
    std::sort(lead.begin(), lead.end());
    std::printf("picture behind the clock: median %.2f frames, worst %.2f frames over %zu frames shown; %lld passed over\n",
                lead[lead.size() / 2], lead.back(), lead.size(), static_cast<long long>(skipped));
    return 0;
}
