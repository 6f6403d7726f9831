#include "controller/background_probe.h"

#include <pthread.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "controller/messages.h"

namespace kestrin {
namespace {

std::optional<std::string> notARegularFile(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return msg::kFileIsFolder;
    if (S_ISFIFO(mode)) return msg::kFileIsPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return msg::kFileIsDevice;
    if (S_ISSOCK(mode)) return msg::kFileIsSocket;
    return msg::kFileIsNotRegular;
}

}  // namespace

Result<VideoProbe> probeChosenFile(const std::filesystem::path& file) {
    // Opening a pipe waits for a writer and a device may never answer; stat does neither.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        const int error = errno;
        return Error{error == ENOENT || error == ENOTDIR ? ErrorKind::NotFound : ErrorKind::NotReadable,
                     std::error_code(error, std::generic_category()).message()};
    }
    if (const auto why = notARegularFile(info.st_mode)) return Error{ErrorKind::NotRegularFile, *why};
    return probeVideo(file);
}

// The queue, for as long as the owner is there to hear from the probe.
struct BackgroundProbe::Gate {
    std::mutex lock;
    MainQueue* queue = nullptr;
};

BackgroundProbe::BackgroundProbe(MainQueue& queue) : gate_(std::make_shared<Gate>()) { gate_->queue = &queue; }

BackgroundProbe::~BackgroundProbe() {
    std::lock_guard guard(gate_->lock);
    gate_->queue = nullptr;
}

void BackgroundProbe::start(const std::filesystem::path& file, std::function<void(Result<VideoProbe>)> done) {
    std::thread([gate = gate_, file, done = std::move(done)]() mutable {
        pthread_setname_np(pthread_self(), "kestrin.probe");
        auto outcome = std::make_shared<Result<VideoProbe>>(probeChosenFile(file));
        std::lock_guard guard(gate->lock);
        if (gate->queue) gate->queue->post([outcome, done = std::move(done)] { done(std::move(*outcome)); });
    }).detach();
}

}  // namespace kestrin
