#pragma once

#include <filesystem>
#include <string>

#include "export/export_input.h"
#include "report/error.h"

namespace kestrin {

// The scanned stretch as a CMX 3600 edit decision list: one cut event per shot from the scan
// start to the scan end, on the video channel, reel from the video's file name.
//
// Source timecodes are the video file's own clock: its first frame reads the video start, so a
// shot's source in and out are the labels of the video start plus its first frame and plus the
// frame after its last. Record timecodes are the session's timeline: the session start is tick
// 0 of the marker file and the video starts the given number of frames after it, so the record
// in and out are the labels of the session start plus that distance plus the same two frames.
// Both out points are exclusive, as CMX has them, so each event's record out is the next
// event's record in. Drop-frame labels are written with ";" before the frames.
//
// Each hit and each cue's in and out is a locator comment after the event whose shot holds it,
// "* LOC: <record timecode> YELLOW Hit 1" (cues GREEN, their in followed by "* CUE OUT:" with the
// out and the length in frames, and "* NOTES:" when they have notes).
//
// Plain ASCII with CR LF line ends. More than 999 shots do not fit the three-digit event field
// and are refused.
Result<std::string> cutListEdl(const ExportInput& input);

// The reel field: the video file's name without its last extension, letters upper-cased,
// keeping only A-Z, 0-9 and "_", cut to the field's 8 characters; "AX" (the auxiliary source)
// when nothing is left.
std::string edlReelName(const std::filesystem::path& videoPath);

}  // namespace kestrin
