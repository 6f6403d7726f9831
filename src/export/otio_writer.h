#pragma once

#include <string>

#include "export/export_input.h"
#include "report/error.h"

namespace kestrin {

// The scanned stretch as an OpenTimelineIO file (.otio JSON, the schema versions OTIO 0.17
// writes): a Timeline.1 whose Stack.1 holds one video Track.1 with a Clip.2 per shot, each
// with the video file as its ExternalReference.1 (a file:// URL and the file's available
// range), and a Marker.2 on the track at every cut, every hit and every cue (over the cue's
// length, its notes as the comment).
//
// Times are RationalTime.1 frame counts at the true frame rate (29.97002997... for 29.97):
// clips' source ranges on the video's own clock (video start plus frame), the timeline's
// global start time on the session's clock at the scan start, and the markers in track time,
// which is 0 at the scan start. The clips follow one another, so they tile the scan. OTIO has
// no drop-frame flag; a reader picks the labelling when it turns counts into timecode.
//
// The video path must be absolute, as a file URL needs.
Result<std::string> cutListOtio(const ExportInput& input);

}  // namespace kestrin
