#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "controller/main_queue.h"
#include "scan/scan_job.h"
#include "scan/thumbnail.h"

namespace kestrin {

// Small pictures of single frames for the review, decoded on a thread of its own so the main
// thread never waits for a decoder, and kept for when they are shown again. Each finished
// picture is handed to `deliver` on the main thread.
class ThumbnailQueue {
public:
    using Delivery = std::function<void(std::int64_t frame, std::shared_ptr<const Picture> picture)>;

    ThumbnailQueue(MainQueue& mainQueue, Delivery deliver);
    ~ThumbnailQueue();
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

    // The video whose frames are asked for from now on; what was kept or asked of another goes.
    void setVideo(const std::filesystem::path& file, const VideoTiming& timing);
    // The picture of frame `frame` (counted from the video's first) when it is kept; otherwise
    // nothing, and it is decoded and delivered. The latest request is decoded first.
    std::shared_ptr<const Picture> request(std::int64_t frame);

    static constexpr int kWidth = 128;
    static constexpr int kHeight = 72;

private:
    void work();

    MainQueue& mainQueue_;
    Delivery deliver_;
    std::shared_ptr<ThumbnailQueue*> self_;  // posted deliveries check it still stands
    const std::weak_ptr<ThumbnailQueue*> weakSelf_;  // read by the worker; never changes

    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;  // which video: deliveries of an earlier one are dropped
    std::filesystem::path file_;
    VideoTiming timing_;
    std::deque<std::int64_t> pending_;
    std::map<std::int64_t, std::shared_ptr<const Picture>> kept_;
    std::thread worker_;
};

}  // namespace kestrin
