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

// Pictures of single frames for the review, decoded on a thread of its own so the main thread
// never waits for a decoder, and kept (a bounded number of each size) for when they are shown
// again. Each finished picture is handed to `deliver` on the main thread.
enum class PictureSize { Thumbnail, Preview };

class ThumbnailQueue {
public:
    using Delivery = std::function<void(std::int64_t frame, PictureSize size, std::shared_ptr<const Picture> picture)>;

    ThumbnailQueue(MainQueue& mainQueue, Delivery deliver);
    ~ThumbnailQueue();
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

    // The video whose frames are asked for from now on; what was kept or asked of another goes.
    void setVideo(const std::filesystem::path& file, const VideoTiming& timing);
    // The picture of frame `frame` (counted from the video's first) when it is kept; otherwise
    // nothing, and it is decoded and delivered. The latest request is decoded first.
    std::shared_ptr<const Picture> request(std::int64_t frame, PictureSize size = PictureSize::Thumbnail);
    // Forgets every kept picture and every request: the review they were for has ended.
    void clear();
    std::size_t keptCount() const;

    static constexpr int kWidth = 128;
    static constexpr int kHeight = 72;
    static constexpr int kPreviewWidth = 640;
    static constexpr int kPreviewHeight = 360;
    // A review of a long film shows a few dozen cuts at a time; a few hundred thumbnails of 27 KB
    // cover scrolling back and forth without holding a film's worth, and the last few previews
    // (690 KB each) stepping back and forth between cuts.
    static constexpr std::size_t kMostThumbnails = 400;
    static constexpr std::size_t kMostPreviews = 12;

private:
    void work();

    MainQueue& mainQueue_;
    Delivery deliver_;
    std::shared_ptr<ThumbnailQueue*> self_;  // posted deliveries check it still stands
    const std::weak_ptr<ThumbnailQueue*> weakSelf_;  // read by the worker; never changes

    struct Wanted {
        std::int64_t frame;
        PictureSize size;
        bool operator==(const Wanted&) const = default;
    };
    using Kept = std::map<std::int64_t, std::shared_ptr<const Picture>>;
    Kept& kept(PictureSize size) { return size == PictureSize::Preview ? keptPreviews_ : kept_; }

    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;  // which video: deliveries of an earlier one are dropped
    std::filesystem::path file_;
    VideoTiming timing_;
    std::deque<Wanted> pending_;
    Kept kept_;
    Kept keptPreviews_;
    std::thread worker_;
};

}  // namespace kestrin
