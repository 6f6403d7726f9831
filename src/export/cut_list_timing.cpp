#include "export/cut_list_timing.h"

#include <algorithm>
#include <cstdio>

#include "timecode/drop_frame.h"
#include "timecode/tc_distance.h"

namespace kestrin {
namespace {

Error invalid(std::string detail) { return Error{ErrorKind::InvalidInput, std::move(detail)}; }

// Counts from 0 up to this one have labels before hour 25, the reach of drop-frame counting;
// the other rates get the same reach so that no rate writes a label another cannot.
std::int64_t labelLimit(const rateStructure& rate) {
    if (rate.dropFrameFlag == 1) return dropframe::kCountableLabels;
    return 25LL * 3600 * rate.fps;
}

std::optional<Error> checkMarkers(const ExportInput& in) {
    const auto& m = in.markers;
    if (m.empty() || m[0].kind != MarkerKind::videoStart || m[0].videoFrame != 0) {
        return invalid("the first marker must be the video start at frame 0");
    }
    std::size_t next = 1;
    if (in.scanStart > 0) {
        if (m.size() < 2 || m[1].kind != MarkerKind::scanStart || m[1].videoFrame != in.scanStart) {
            return invalid("a scan that begins after the video start needs its scan-start marker second, at the scan start");
        }
        next = 2;
    }
    std::int64_t previous = in.scanStart;
    // The spotted markers keep time order with every marker; the others keep it with them.
    std::int64_t latest = in.scanStart, lastSpotted = in.scanStart;
    for (std::size_t i = next; i < m.size(); ++i) {
        if (isSpotted(m[i].kind)) {
            if (m[i].videoFrame < latest || m[i].videoFrame >= in.scanEnd || m[i].frames < 0 ||
                m[i].videoFrame + m[i].frames >= in.scanEnd) {
                return invalid("spotted marker " + std::to_string(i + 1) + " is out of order or outside the scan");
            }
            latest = lastSpotted = m[i].videoFrame;
            continue;
        }
        if (m[i].videoFrame < lastSpotted) {
            return invalid("marker " + std::to_string(i + 1) + " at frame " + std::to_string(m[i].videoFrame) +
                           " comes before the spotted marker before it");
        }
        latest = std::max(latest, m[i].videoFrame);
        if (isTransition(m[i].kind)) {
            if (m[i].videoFrame <= previous || m[i].videoFrame >= in.scanEnd || m[i].frames < 1) {
                return invalid("transition marker " + std::to_string(i + 1) + " is out of order or outside the scan");
            }
            continue;
        }
        if (m[i].kind != MarkerKind::cut) {
            return invalid("marker " + std::to_string(i + 1) + " is not a cut; only cuts follow the fixed markers");
        }
        // The frame comparison takes the scan's first frame for a cut against the black before
        // it: a cut on the scan start itself, the first cut only, begins no shot of its own.
        const bool onTheScanStart = i == next && m[i].videoFrame == in.scanStart;
        if ((m[i].videoFrame <= previous && !onTheScanStart) || m[i].videoFrame >= in.scanEnd) {
            return invalid("cut marker " + std::to_string(i + 1) + " at frame " + std::to_string(m[i].videoFrame) +
                           " is out of order or outside the scan");
        }
        previous = m[i].videoFrame;
    }
    return std::nullopt;
}

}  // namespace

std::string labelText(const Timecode& tc, bool dropFrame) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d%c%02d", tc.hour(), tc.minute(), tc.second(), dropFrame ? ';' : ':',
                  tc.frame());
    return buf;
}

Timecode CutListTiming::labelOfCount(std::int64_t count) const {
    // Counts are checked against the label limit when the timing is made.
    return kestrin::labelOfCount(count, FrameRateTable[rateRow_]).value_or(Timecode());
}

Result<CutListTiming> CutListTiming::make(const ExportInput& in) {
    if (in.rateRow >= FrameRateTable.size()) return invalid("unknown frame-rate row " + std::to_string(in.rateRow));
    const rateStructure& rate = FrameRateTable[in.rateRow];
    if (!Timecode::checkTCvalidity(in.sessionStart, rate)) return invalid("the session start is not a label at this rate");
    if (!Timecode::checkTCvalidity(in.videoStart, rate)) return invalid("the video start is not a label at this rate");
    if (in.sessionToVideo < 0) return invalid("the video cannot start before the session");
    if (in.scanStart < 0 || in.scanEnd <= in.scanStart) return invalid("the scan must hold at least one frame");
    if (in.videoLength && *in.videoLength < in.scanEnd) return invalid("the scan ends after the video does");
    if (auto bad = checkMarkers(in)) return *bad;

    CutListTiming t;
    t.rateRow_ = in.rateRow;
    const Timecode zero(0, 0, 0, 0);
    const auto sessionStart = frameDistance(zero, in.sessionStart, rate);
    const auto videoStart = frameDistance(zero, in.videoStart, rate);
    if (!sessionStart) return sessionStart.error();
    if (!videoStart) return videoStart.error();
    t.sessionStartCount_ = *sessionStart;
    t.videoStartCount_ = *videoStart;
    t.sessionToVideo_ = in.sessionToVideo;

    const std::int64_t limit = labelLimit(rate);
    if (t.sessionCount(in.scanEnd) >= limit || t.videoCount(in.scanEnd) >= limit) {
        return Error{ErrorKind::OutOfRange, "the scan end lies past 24:59:59 and has no label"};
    }

    std::int64_t inPoint = in.scanStart;
    // A marked transition ends one shot and begins the next on its first frame.
    std::int64_t blend = 0;
    MarkerKind join = MarkerKind::cut;
    for (const ExportMarker& m : in.markers) {
        const bool transition = isTransition(m.kind);
        if ((m.kind != MarkerKind::cut && !transition) || m.videoFrame == inPoint) continue;
        t.shots_.push_back(Shot{inPoint, m.videoFrame, blend, join});
        inPoint = m.videoFrame;
        blend = transition ? std::min(m.frames, in.scanEnd - m.videoFrame) : 0;
        join = transition ? m.kind : MarkerKind::cut;
    }
    t.shots_.push_back(Shot{inPoint, in.scanEnd, blend, join});
    return t;
}

}  // namespace kestrin
