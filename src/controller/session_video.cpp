/*
 * Takes a mark of a video as it is on disk and compares it with a kept one. The result of
 * markVideo goes whole into videoChange, a failure included, and the flags that come out go to
 * changeWords.
 */
#include "controller/session_video.h"

#include "scan/frame_reader.h"

namespace kestrin {

Result<VideoMark> markVideo(const std::filesystem::path& file, const VideoTiming& timing) {
    const auto identity = identify(file);
    if (!identity) return Error{ErrorKind::NotFound, "it is not there"};
    VideoMark mark;
    mark.size = static_cast<std::int64_t>(identity->size);
    mark.modifiedNs = identity->modifiedNs;
    const auto grid = gridOf(timing);
    if (!grid) return Error{ErrorKind::InvalidInput, "it has no frame grid to read its frames on"};
    auto reader = FrameReader::open(file, MediaTime{0, grid->timeScale}, *grid);
    if (!reader) return reader.error();
    FingerprintSampler sampler;
    for (int i = 0; i < kMarkedFrames; ++i) {
        const VideoFrame* frame = (*reader)->next();
        // Running out of frames is no failure: a three-frame clip keeps three fingerprints, and a
        // changed count also makes the vectors differ in videoChange.
        if (!frame) break;
        if (frame->width() < Fingerprint::kColumns || frame->height() < Fingerprint::kRows) break;
        mark.firstFrames.push_back(sampler.take(*frame));
    }
    return mark;
}

VideoChange videoChange(const VideoMark& kept, const Result<VideoMark>& now) {
    VideoChange change;
    if (!now) {
        // Nothing is left to compare, so the other flags stay false and changeWords gives an empty
        // string; a caller has to look at missing itself.
        change.missing = true;
        return change;
    }
    change.size = now->size != kept.size;
    change.time = now->modifiedNs != kept.modifiedNs;
    change.picture = now->firstFrames != kept.firstFrames;
    return change;
}

std::string changeWords(const VideoChange& change) {
    std::vector<const char*> parts;
    if (change.size) parts.push_back("its size");
    if (change.time) parts.push_back("its modification time");
    if (change.picture) parts.push_back("its first frames");
    std::string words;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // With three parts, i = 1 puts a comma and i = 2 the "and"; with two, i = 1 is already the
        // last.
        if (i > 0) words += i + 1 == parts.size() ? " and " : ", ";
        words += parts[i];
    }
    return words;
}

}  // namespace kestrin
