/*
 * Writes the scanned part of a video as one JSON document, built from the inside out: media
 * reference, clips with transitions between them, markers, track, stack, timeline. CutListTiming
 * supplies the shots and turns video frames into counts on the video's or the session's clock. The
 * shots are copied first, because a blend moves the edge between two clips while its offsets are
 * still measured from where the shot began. Errors come back before any JSON is built.
 */
#include "export/otio_writer.h"

#include <nlohmann/json.hpp>

#include "export/cut_list_timing.h"
#include "export/exact_seconds.h"
#include "export/marker_names.h"
#include "export/media_url.h"

namespace kestrin {
namespace {

using Json = nlohmann::ordered_json;  // keeps the field order OTIO itself writes

// Serves both as the key in a clip's media_references and as its active key; the two must agree,
// or the clip points at no media.
constexpr const char* kMediaKey = "DEFAULT_MEDIA";

Json rationalTime(std::int64_t frames, double rate) {
    // A braced list of pairs that each begin with a string becomes a JSON object. The cast makes
    // the value a floating-point number, so 48 frames are written as 48.0.
    return Json{{"OTIO_SCHEMA", "RationalTime.1"}, {"rate", rate}, {"value", static_cast<double>(frames)}};
}

Json timeRange(std::int64_t start, std::int64_t duration, double rate) {
    return Json{{"OTIO_SCHEMA", "TimeRange.1"},
                {"duration", rationalTime(duration, rate)},
                {"start_time", rationalTime(start, rate)}};
}

// The fields every Item writes, in OTIO's order, after its schema name.
Json item(const char* schema, const std::string& name, Json sourceRange) {
    return Json{{"OTIO_SCHEMA", schema}, {"metadata", Json::object()}, {"name", name},
                {"source_range", std::move(sourceRange)}, {"effects", Json::array()},
                {"markers", Json::array()}, {"enabled", true}};
}

}  // namespace

Result<std::string> cutListOtio(const ExportInput& input) {
    auto timing = CutListTiming::make(input);
    if (!timing) return timing.error();
    if (!input.videoPath.is_absolute()) {
        return Error{ErrorKind::InvalidInput, "the video path must be absolute to become a file URL"};
    }
    const CutListTiming& t = *timing;
    const RationalRate fraction = trueRate(t.rateRow());
    const double rate = static_cast<double>(fraction.num) / static_cast<double>(fraction.den);
    const std::string fileName = input.videoPath.filename().string();

    // With the file's length unknown, the available range runs from frame 0 to scanEnd, which
    // still takes in the scan. Each clip gets its own copy of this object.
    Json reference{{"OTIO_SCHEMA", "ExternalReference.1"},
                   {"metadata", Json::object()},
                   {"name", fileName},
                   {"available_range", timeRange(t.videoCount(0), input.videoLength.value_or(input.scanEnd), rate)},
                   {"available_image_bounds", nullptr},
                   {"target_url", fileUrlOf(input.videoPath)}};

    // A marked transition joins two clips at its middle, reaching into both.
    std::vector<Shot> shots = t.shots();
    // Each move sets one frame as the end of the earlier shot and the start of the later, so no
    // gap or overlap appears. A shot from 100 to 200 with a blend of 12 moves the edge to 106. If
    // it ended at 104, the limit of out - 1 gives 103 and leaves the shot a frame. A blend of 1
    // has its middle at 100 and moves nothing.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        const std::int64_t middle = std::min(shots[i].in + shots[i].blend / 2, shots[i].out - 1);
        if (shots[i].blend > 0 && middle > shots[i].in) shots[i - 1].out = middle, shots[i].in = middle;
    }
    Json clips = Json::array();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Shot& shot = t.shots()[i];
        // The first shot has no clip before it to blend with. The transition is pushed ahead of
        // its own clip, which puts it between the two. Fades carry the dissolve type as well; the
        // name tells them apart.
        if (shot.blend > 0 && i > 0) {
            // The difference is how far the edge moved from the shot's own start: 106 - 100 gives
            // 6 before and 6 after, and an edge held at 103 gives 3 and 9. The two offsets add up
            // to the blend.
            const std::int64_t before = shots[i].in - shot.in, after = shot.blend - before;
            clips.push_back(Json{{"OTIO_SCHEMA", "Transition.1"},
                                 {"metadata", Json::object()},
                                 {"name", transitionMarkerName(shot.join, shot.blend)},
                                 {"transition_type", "SMPTE_Dissolve"},
                                 {"in_offset", rationalTime(before, rate)},
                                 {"out_offset", rationalTime(after, rate)}});
        }
        Json clip = item("Clip.2", fileName, timeRange(t.videoCount(shots[i].in), shots[i].out - shots[i].in, rate));
        clip["media_references"] = Json{{kMediaKey, reference}};
        clip["active_media_reference_key"] = kMediaKey;
        clips.push_back(std::move(clip));
    }

    Json markers = Json::array();
    std::int64_t cutNumber = 0;
    for (const ExportMarker& m : input.markers) {
        if (m.kind == MarkerKind::hit || m.kind == MarkerKind::cueIn) {
            // A cue is one marker over its region; its end marker is the marker file's only.
            const bool cue = m.kind == MarkerKind::cueIn;
            // A cue still open has 0 frames and becomes a marker without length.
            markers.push_back(Json{{"OTIO_SCHEMA", "Marker.2"},
                                   {"metadata", Json{{"kestrin", Json{{"marker_tick", m.tick}, {"kind", cue ? "cue" : "hit"}}}}},
                                   {"name", m.name.value_or("")},
                                   {"color", cue ? "GREEN" : "YELLOW"},
                                   {"marked_range", timeRange(m.videoFrame - input.scanStart, m.frames, rate)},
                                   {"comment", m.notes}});
            continue;
        }
        // The starts and cue ends get no marker here, nor do transitions, which already stand
        // between the clips.
        if (m.kind != MarkerKind::cut) continue;
        // Counts cuts that bring their own name too, so the numbers agree with those of
        // numberedMarkerNames.
        ++cutNumber;
        const std::string name = m.name.value_or(numberedMarkerName(
            m.kind, cutNumber, t.labelOfCount(t.sessionCount(m.videoFrame)), t.dropFrame()));
        // Taking off scanStart gives track time: with a scan from frame 100, a cut at 250 lies at
        // 150.
        markers.push_back(Json{{"OTIO_SCHEMA", "Marker.2"},
                               {"metadata", Json{{"kestrin", Json{{"marker_tick", m.tick}}}}},
                               {"name", name},
                               {"color", "RED"},
                               {"marked_range", timeRange(m.videoFrame - input.scanStart, 0, rate)},
                               {"comment", ""}});
    }

    // The null source range leaves the track untrimmed, so it is as long as its children.
    Json track = item("Track.1", "V1", nullptr);
    track["markers"] = std::move(markers);
    track["children"] = std::move(clips);
    track["kind"] = "Video";

    Json stack = item("Stack.1", "tracks", nullptr);
    // Json::array makes a list even of one element, where plain braces could be read as the
    // element itself.
    stack["children"] = Json::array({std::move(track)});

    const Json timeline{{"OTIO_SCHEMA", "Timeline.1"},
                        {"metadata", Json::object()},
                        {"name", input.markerFileName},
                        {"global_start_time", rationalTime(t.sessionCount(input.scanStart), rate)},
                        {"tracks", std::move(stack)}};
    // Names come from file names, which need not be UTF-8; replacing a stray byte beats throwing.
    return timeline.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace kestrin
