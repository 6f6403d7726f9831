// Whatever the path names when the media layer opens it, a pipe, a device, a socket or a folder is
// refused at once with its reason: opening a pipe to read waits for a writer, and a file swapped
// for one after any earlier look at the path must not hang a probe, a scan or a thumbnail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>

#include "scan/frame_reader.h"
#include "scan/isobmff/sample_tables.h"
#include "scan/sample_track_reader.h"
#include "scan/thumbnail.h"
#include "scan/video_probe.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

using test::TempDir;

// Every way in which the media layer opens a file by its path.
struct Entry {
    const char* name;
    std::function<Error(const std::filesystem::path&)> call;
    // The sample-table reader, a part of its own, calls anything it cannot read NotReadable.
    ErrorKind kind = ErrorKind::NotRegularFile;
};

template <typename T>
Error failureOf(const Result<T>& r) {
    return r ? Error{ErrorKind::InvalidInput, "accepted"} : r.error();
}

const Entry kEntries[] = {
    {"probe", [](const std::filesystem::path& p) { return failureOf(probeVideo(p)); }},
    {"sample track", [](const std::filesystem::path& p) { return failureOf(readSampleTrack(p)); }},
    {"sample tables", [](const std::filesystem::path& p) { return failureOf(isobmff::readFirstVideoTrack(p)); },
     ErrorKind::NotReadable},
    {"frame reader", [](const std::filesystem::path& p) { return failureOf(FrameReader::open(p, {0, 25})); }},
    {"thumbnail", [](const std::filesystem::path& p) { return failureOf(decodeThumbnail(p, {0, 25}, 32, 32)); }},
};

// Runs `call` on a thread; if it is still waiting after a while (blocked opening the pipe), a
// writer opens the pipe so that it can return, and the test fails.
Error withoutHanging(const Entry& entry, const std::filesystem::path& path, bool& hung) {
    std::packaged_task<Error()> task([&] { return entry.call(path); });
    auto outcome = task.get_future();
    std::thread worker(std::move(task));
    hung = outcome.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    if (hung) {
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    worker.join();
    return outcome.get();
}

int boundSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(SpecialFiles, AreRefusedAtOnceWithTheirReason) {
    TempDir dir;
    const auto pipe = dir / "reel1.mov";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int socket = boundSocket(dir / "reel2.mp4");
    ASSERT_GE(socket, 0) << std::strerror(errno);
    std::filesystem::create_directory(dir / "reel3.mp4");
    const std::pair<std::filesystem::path, std::string> files[] = {
        {pipe, "The file is a named pipe, not a regular file."},
        {dir / "reel2.mp4", "The file is a socket, not a regular file."},
        {dir / "reel3.mp4", "The file is a folder."},
        {"/dev/zero", "The file is a device, not a regular file."},
    };
    for (const auto& entry : kEntries) {
        for (const auto& [path, reason] : files) {
            SCOPED_TRACE(std::string(entry.name) + ", " + path.string());
            bool hung = false;
            const Error error = withoutHanging(entry, path, hung);
            EXPECT_FALSE(hung) << "blocked opening it";
            EXPECT_EQ(error.kind, entry.kind) << error.detail;
            EXPECT_EQ(error.detail, reason);
        }
    }
    ::close(socket);
}

// The refusal comes from the type of what was opened, not from a look at the path before: a
// regular file opened and then replaced by a pipe is still read as the file it was.
TEST(SpecialFiles, AFileOpenedBeforeItIsSwappedForAPipeIsReadWhole) {
    TempDir dir;
    const auto path = dir / "reel1.mp4";
    std::filesystem::copy_file(test::videos::shots(test::videos::kShots25), path);
    auto opened = MediaFile::open(path);
    ASSERT_TRUE(opened) << opened.error().detail;
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto probe = probeVideo(*opened);
    ASSERT_TRUE(probe) << probe.error().detail;
    EXPECT_EQ(probe->frameCount, 90);
    auto reader = FrameReader::open(*opened, {0, 25}, probe->grid);
    ASSERT_TRUE(reader) << reader.error().detail;
    int frames = 0;
    while ((*reader)->next()) ++frames;
    EXPECT_EQ(frames, 90);
    bool hung = false;
    const Error error = withoutHanging(kEntries[0], path, hung);
    EXPECT_FALSE(hung);
    EXPECT_EQ(error.detail, "The file is a named pipe, not a regular file.");
}

}  // namespace
}  // namespace kestrin
