// Files of 4 KB whose tables claim more samples than a day at 120 fps while holding none of them:
// the sample-table reader refuses them as malformed and hands them to the demuxer, which must not
// build an index for the claim either. Measured on kestrin-cli as a process, its peak memory
// being its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "box_builder.h"
#include "scan/frame_limit.h"
#include "support/temp_dir.h"

namespace kestrin::test {
namespace {

constexpr std::uint32_t kClaimed = 11'000'000;
static_assert(kClaimed > kMaxFrames);

// Runs kestrin-cli on `video`, its output dropped; its exit status and peak resident memory in MB.
std::pair<int, double> runMeasured(const std::filesystem::path& video, const std::filesystem::path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(KESTRIN_CLI_PATH, KESTRIN_CLI_PATH, video.c_str(), "--folder", folder.c_str(), "--name", "take1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// A video of `samples` samples of one byte in one chunk at the start of an mdat of 3000 bytes.
Bytes claimingVideo(std::uint32_t samples, const Bytes& sizes) {
    const Bytes chunks = boxes::concat({boxes::box("stsc", boxes::Fields().full(0).u32(1).u32(1).u32(samples).u32(1)),
                                        boxes::box("stco", boxes::Fields().full(0).u32(1).u32(200))});
    boxes::Track track;
    track.mdhd = boxes::mdhd(0, 30);
    track.tables = {boxes::stts({{samples, 1}}), sizes, chunks};
    return boxes::file({boxes::trak(track)}, 3000);
}

TEST(DemuxerClaims, ATableBeyondTheFileIsNotBuiltByTheDemuxer) {
    TempDir dir;
    const auto video = dir / "claims.mp4";
    auto measure = [&](const Bytes& bytes) {
        EXPECT_LT(bytes.size(), 4096u);
        std::ofstream(video, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        const auto [exit, peakMb] = runMeasured(video, dir.path());
        EXPECT_EQ(exit, 1);
        EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
        return peakMb;
    };
    // What the program takes (more under a sanitizer) for a file of the same build whose hundred
    // samples it tries and fails to decode.
    const double baseline = measure(claimingVideo(100, boxes::stszUniform(1, 100)));
    const struct {
        const char* name;
        Bytes sizes;
    } cases[] = {
        {"one size for every sample", boxes::stszUniform(1, kClaimed)},
        {"a table of sizes", boxes::box("stsz", boxes::Fields().full(0).u32(0).u32(kClaimed).u32(1).u32(1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An index of the claim would take 264 MB more.
        EXPECT_LT(measure(claimingVideo(kClaimed, c.sizes)), baseline + 100.0) << "against " << baseline << " MB";
    }
}

}  // namespace
}  // namespace kestrin::test
