#include "controller/thumbnail_queue.h"

#include <algorithm>

#include "report/diagnostic_log.h"
#include "numeric/saturating.h"

namespace kestrin {
namespace {

// A review of a long film shows a few dozen cuts at a time; a few hundred pictures of 27 KB
// cover scrolling back and forth without holding a film's worth.
constexpr std::size_t kMostKept = 400;

}  // namespace

ThumbnailQueue::ThumbnailQueue(MainQueue& mainQueue, Delivery deliver)
    : mainQueue_(mainQueue),
      deliver_(std::move(deliver)),
      self_(std::make_shared<ThumbnailQueue*>(this)),
      weakSelf_(self_) {}

ThumbnailQueue::~ThumbnailQueue() {
    self_.reset();
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ThumbnailQueue::setVideo(const std::filesystem::path& file, const VideoTiming& timing) {
    std::lock_guard guard(lock_);
    ++generation_;
    file_ = file;
    timing_ = timing;
    pending_.clear();
    kept_.clear();
}

std::shared_ptr<const Picture> ThumbnailQueue::request(std::int64_t frame) {
    std::lock_guard guard(lock_);
    if (const auto kept = kept_.find(frame); kept != kept_.end()) return kept->second;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), frame), pending_.end());
    pending_.push_front(frame);
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    wake_.notify_one();
    return nullptr;
}

void ThumbnailQueue::work() {
    while (true) {
        std::int64_t frame = 0;
        std::filesystem::path file;
        VideoTiming timing;
        std::uint64_t generation = 0;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) return;
            frame = pending_.front();
            pending_.pop_front();
            file = file_;
            timing = timing_;
            generation = generation_;
        }
        const MediaTime time{saturatingMul(frame, timing.codecFrameFactor), timing.timeScale};
        auto decoded = decodeThumbnail(file, time, kWidth, kHeight);
        if (!decoded) {
            logLine("no thumbnail of frame " + std::to_string(frame) + ": " + decoded.error().detail);
            continue;
        }
        auto picture = std::make_shared<const Picture>(std::move(*decoded));
        {
            std::lock_guard guard(lock_);
            if (generation != generation_) continue;
            if (kept_.size() >= kMostKept) kept_.erase(kept_.begin());
            kept_[frame] = picture;
        }
        mainQueue_.post([owner = weakSelf_, frame, picture, generation] {
            const auto self = owner.lock();
            if (!self) return;
            ThumbnailQueue& q = **self;
            {
                std::lock_guard guard(q.lock_);
                if (generation != q.generation_) return;
            }
            q.deliver_(frame, picture);
        });
    }
}

}  // namespace kestrin
