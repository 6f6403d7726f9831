#include "scan/sample_track_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <mutex>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg_module.h"
#include "scan/isobmff/sample_tables.h"

namespace kestrin {
namespace {

SampleTrackResult fromIsoTables(const isobmff::VideoTrackTables& tables) {
    SampleTrackResult result;
    std::vector<SampleTiming> samples;
    samples.reserve(tables.samples.size());
    std::int64_t origin = std::numeric_limits<std::int64_t>::max();
    std::int64_t total = 0;
    for (const auto& s : tables.samples) {
        const std::int64_t pts = s.compositionTime - tables.editMediaTime;
        origin = std::min(origin, pts);
        samples.push_back({pts, s.decodeTime, s.duration, s.sync});
        total += s.duration;
    }
    for (auto& s : samples) s.presentationTime -= origin;
    if (total > 0) {
        result.nominalFrameRate = static_cast<float>(static_cast<double>(samples.size()) * tables.timeScale /
                                                     static_cast<double>(total));
    }
    result.track.emplace(static_cast<std::int32_t>(tables.timeScale), std::move(samples));
    return result;
}

// Demuxing reads the whole file. Choosing a video and then scanning it would read it twice,
// so the last walk is kept for as long as the file stays the same file with the same content.
class DemuxCache {
public:
    SampleTrackResult get(const std::filesystem::path& file, const FfmpegModule& module) {
        const auto id = identify(file);
        {
            std::lock_guard guard(lock_);
            if (id && id_ && *id == *id_ && path_ == file) return result_;
        }
        SampleTrackResult result = module.demuxSampleTrack(file);
        if (id && result.track && identify(file) == id) {
            std::lock_guard guard(lock_);
            path_ = file;
            id_ = id;
            result_ = result;
        }
        return result;
    }

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        off_t size;
        std::int64_t modifiedNs;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identify(const std::filesystem::path& file) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) return std::nullopt;
        return Identity{info.st_dev, info.st_ino, info.st_size,
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }

    std::mutex lock_;
    std::filesystem::path path_;
    std::optional<Identity> id_;
    SampleTrackResult result_;
};

}  // namespace

SampleTrackResult readSampleTrack(const std::filesystem::path& file) {
    const auto iso = isobmff::readFirstVideoTrack(file);
    if (iso.tables && iso.tables->timeScale <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return fromIsoTables(*iso.tables);
    }
    if (!iso.tables) {
        switch (iso.failure) {
            case isobmff::Failure::NoVideoTrack:
                return {std::nullopt, 0.0f, "The file has no video track."};
            case isobmff::Failure::Unreadable:
                return {std::nullopt, 0.0f, iso.detail.empty() ? "The file cannot be read." : iso.detail};
            case isobmff::Failure::Malformed:
                logLine("sample tables unreadable (" + iso.detail + "), demuxing instead");
                break;
            case isobmff::Failure::NotIsoBmff:
            case isobmff::Failure::Fragmented:
                break;
        }
    }
    // Other containers are demuxed, which needs the FFmpeg libraries.
    std::string error;
    const FfmpegModule* module = ffmpegModule(error);
    if (!module) return {std::nullopt, 0.0f, error};
    static DemuxCache cache;
    return cache.get(file, *module);
}

}  // namespace kestrin
