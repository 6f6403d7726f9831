/*
 * Decodes pictures of video frames on one worker thread and hands them over through the main
 * queue. request answers from the kept pictures or puts the frame at the head of the queue; work
 * takes it from there, decodes without the lock, keeps the picture and posts its delivery. lock_
 * guards the queue, the kept pictures, the video and generation_. setVideo and clear raise
 * generation_, which makes work begun earlier drop its result.
 */
#include "controller/thumbnail_queue.h"

#include <algorithm>
#include <iterator>

#include "report/diagnostic_log.h"
#include "numeric/saturating.h"

namespace kestrin {

ThumbnailQueue::ThumbnailQueue(MainQueue& mainQueue, Delivery deliver)
    : mainQueue_(mainQueue),
      deliver_(std::move(deliver)),
      self_(std::make_shared<ThumbnailQueue*>(this)),
      weakSelf_(self_) {}

ThumbnailQueue::~ThumbnailQueue() {
    // Posted deliveries hold a weak pointer and do nothing once this is reset. That pointer does
    // not keep the queue alive, so destruction must happen on the thread that runs the posted
    // tasks.
    self_.reset();
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for a decode under way to finish; without an earlier request there is no thread to
    // join.
    if (worker_.joinable()) worker_.join();
}

void ThumbnailQueue::setVideo(const std::filesystem::path& file, const VideoTiming& timing) {
    std::lock_guard guard(lock_);
    ++generation_;
    file_ = file;
    timing_ = timing;
    pending_.clear();
    kept_.clear();
    keptPreviews_.clear();
}

void ThumbnailQueue::clear() {
    std::lock_guard guard(lock_);
    ++generation_;
    // Swapping with empty containers gives back their storage, not just their elements.
    Kept().swap(kept_);
    Kept().swap(keptPreviews_);
    std::deque<Wanted>().swap(pending_);
}

std::size_t ThumbnailQueue::keptCount() const {
    std::lock_guard guard(lock_);
    return kept_.size() + keptPreviews_.size();
}

std::shared_ptr<const Picture> ThumbnailQueue::request(std::int64_t frame, PictureSize size) {
    std::lock_guard guard(lock_);
    const Kept& have = kept(size);
    if (const auto found = have.find(frame); found != have.end()) return found->second;
    const Wanted wanted{frame, size};
    // The preview shows one frame: a preview asked for replaces any still waiting, so stepping
    // or playing backwards never leaves a queue of frames already passed.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Wanted& w) { return w == wanted || (size == PictureSize::Preview && w.size == size); }),
                   pending_.end());
    // Newest first: thumbnails asked for as 1, 2, 3 while the worker is busy are decoded as 3, 2,
    // 1. Asking again moves a waiting frame to the front.
    pending_.push_front(wanted);
    // The thread starts with the first request. Null tells the caller that the picture, if it can
    // be decoded, comes later through deliver_.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    wake_.notify_one();
    return nullptr;
}

void ThumbnailQueue::work() {
    while (true) {
        Wanted wanted{0, PictureSize::Thumbnail};
        std::filesystem::path file;
        VideoTiming timing;
        std::uint64_t generation = 0;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) return;
            wanted = pending_.front();
            pending_.pop_front();
            file = file_;
            timing = timing_;
            generation = generation_;
        }
        const std::int64_t frame = wanted.frame;
        const PictureSize size = wanted.size;
        const bool preview = size == PictureSize::Preview;
        const MediaTime time{saturatingMul(frame, timing.codecFrameFactor), timing.timeScale};
        const int width = preview ? kPreviewWidth : kWidth, height = preview ? kPreviewHeight : kHeight;
        // On the probe's grid, so that the picture of frame k is the frame the scan calls k.
        const auto grid = gridOf(timing);
        auto decoded = grid ? decodeThumbnail(file, time, *grid, width, height) : decodeThumbnail(file, time, width, height);
        if (!decoded) {
            // A failed frame is not remembered, so a later request tries it again.
            logLine("no thumbnail of frame " + std::to_string(frame) + ": " + decoded.error().detail);
            continue;
        }
        auto picture = std::make_shared<const Picture>(std::move(*decoded));
        {
            std::lock_guard guard(lock_);
            // The video was changed or cleared during the decode, so the picture must not enter
            // the new video's store.
            if (generation != generation_) continue;
            Kept& have = kept(size);
            // The farthest from the frame just decoded goes first: scrolling keeps its neighbours.
            if (have.size() >= (preview ? kMostPreviews : kMostThumbnails)) {
                // With 10 to 50 kept and 45 just decoded, 35 is more than 5, so 10 goes; on a tie
                // the last goes.
                const bool dropFirst = frame - have.begin()->first > std::prev(have.end())->first - frame;
                have.erase(dropFirst ? have.begin() : std::prev(have.end()));
            }
            have[frame] = picture;
        }
        mainQueue_.post([owner = weakSelf_, frame, size, picture, generation] {
            const auto self = owner.lock();
            if (!self) return;
            ThumbnailQueue& q = **self;
            {
                // Checked again because the video can change between post and delivery. The lock
                // is released before deliver_, which may then call request without blocking on
                // itself.
                std::lock_guard guard(q.lock_);
                if (generation != q.generation_) return;
            }
            q.deliver_(frame, size, picture);
        });
    }
}

}  // namespace kestrin
