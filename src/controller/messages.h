#pragma once

// Every console message, each in one place.
namespace kestrin::msg {

inline constexpr const char* kIllegalTimecodes = "Warning: illegal timecodes, check red numbers.\n";
inline constexpr const char* kNoVideo = "No Video has been selected.\n";
inline constexpr const char* kNoFolder = "No destination folder has been selected.\n";
inline constexpr const char* kEmptyName = "Midi File name cannot be empty.\n";
inline constexpr const char* kNameWithSlash = "Midi File name cannot contain \"/\".\n";
inline constexpr const char* kNameWithLeadingDot = "Midi File name cannot begin with \".\".\n";
inline constexpr const char* kNameTooLong = "Midi File name cannot be longer than %lld bytes.\n";
// Followed by the system's reason on a line of its own.
inline constexpr const char* kFolderError = "Destination folder error:\n";
inline constexpr const char* kSensitivityNotDigits = "Sensitivity field can only contain digits.\n";
inline constexpr const char* kSensitivityEmpty = "Sensitivity field cannot be empty.\n";
inline constexpr const char* kNameTaken = "That file name already exists, please choose another.\n";
inline constexpr const char* kBadIgnoreRegion =
    "The region to ignore must be X,Y,W,H in percent of the picture, such as 0,85,100,15.\n";
inline constexpr const char* kVideoBeforeSession =
    "VIDEO timecode must be AFTER (or equal to) your SESSION START timecode. Please revise.\n";
inline constexpr const char* kStartBeforeVideo =
    "START scan timecode must be AFTER (or equal to) your VIDEO START timecode. Please revise.\n";
inline constexpr const char* kEndNotAfterStart =
    "END scan timecode must be AFTER your START scan timecode. Please revise.\n";
inline constexpr const char* kStartAfterVideoEnd =
    "START scan timecode must be BEFORE the END of your video (%s). Please revise.\n";
inline constexpr const char* kVideoTooLong =
    "The length of your video is %lld frames, which exceeds 24 hours. Check video format.\n";
inline constexpr const char* kSessionToVideo = "session -> video: %lld\n";
inline constexpr const char* kStartToEnd = "start -> end: %lld\n";
inline constexpr const char* kVideoToStart = "video -> start: %lld\n";
inline constexpr const char* kSessionToEnd = "session -> end: %lld\n";
// A video whose frames are not the timecode's: its rate ("variable" when it varies), the timecode's.
inline constexpr const char* kPlacedByTime = "video at %s fps on %s fps timecode: markers placed by time\n";
inline constexpr const char* kScanning = "scanning...  \n\n";

inline constexpr const char* kVideoFilePath = "Video File Path:";
inline constexpr const char* kFolderPath = ".mid File Destination:";
// Followed by the media layer's reason on a line of its own (what the file is instead of a
// regular file, say: src/scan/media_file.cpp).
inline constexpr const char* kNoVideoTrack = "No video track could be read from this file.\n";
inline constexpr const char* kProbeAbandoned = "The video was not measured: choose it again when its disk answers.\n";
inline constexpr const char* kNoUsableTiming = "The video track gives no usable timing.";
inline constexpr const char* kFrameDuration = "frame duration: %lld / %d\nframe rate: %f\n";
inline constexpr const char* kVideoLength = "approx. video length: %s\n";

inline constexpr const char* kSelectVideoFirst = "You must select a video first.\n";
inline constexpr const char* kFileTimecode = "timecode in the file: %s%s\n";
inline constexpr const char* kFileTimecodeDropFrame = " (drop-frame)";
inline constexpr const char* kNoFileTimecode = "The video carries no timecode of its own.\n";

// How a scan ended.
inline constexpr const char* kAssetReaderError = "Asset Reader error:\n";
inline constexpr const char* kPixelBufferFailure = "Pixel buffer could not instantiate.\n";
inline constexpr const char* kNoSampleCursors =
    "Video cannot provide sample cursors, which are essential for Kestrin. Check your video's format.\n";
inline constexpr const char* kProcessAborted = "Process aborted.  .mid file not written.\n";
inline constexpr const char* kCompareFramesSuccess = "SUCCESS! .mid file written\n";
inline constexpr const char* kSeekKeyFramesSuccess = "Success! .mid file written\n";
inline constexpr const char* kMidiFileError = "Midi File error:\n";
inline constexpr const char* kExportWritten = "%s file written: %s\n";
inline constexpr const char* kExportNotWritten = "%s file not written: %s\n";
inline constexpr const char* kSignalFormatName = "Signal";
// Why a signal file was not written, after its path.
inline constexpr const char* kSignalIsTheRunsOwnFile = "the run writes a file of that name itself";
inline constexpr const char* kSignalScanUnfinished = "the scan did not finish";
inline constexpr const char* kReviewOpen = "Review the cuts, then write the marker file or discard them.\n";
inline constexpr const char* kReviewDiscarded = "Cuts discarded.  .mid file not written.\n";
inline constexpr const char* kScanEndedEarly =
    "Warning: the video ended before the scan end, %lld of %lld frames scanned.\n";
// Taken out of the console once the file is written; the spaces and line feeds after it stay.
inline constexpr const char* kScanningWord = "scanning...";

// The command line's summary of several videos, a line each: "<video>: <outcome>...".
inline constexpr const char* kSummaryWritten = "written";
inline constexpr const char* kSummaryCuts = "cuts";
inline constexpr const char* kSummaryEndedEarly = "but the video ended before the scan end";
inline constexpr const char* kSummaryRefused = "refused";
inline constexpr const char* kSummaryFailed = "failed";
inline constexpr const char* kSummaryNotWritten = "not written";
inline constexpr const char* kSummaryAborted = "aborted";
inline constexpr const char* kSummaryNotRun = "not run, interrupted";

// Comparing the chosen video with an earlier version of it.
inline constexpr const char* kEarlierVersionPath = "Earlier version:";
inline constexpr const char* kEarlierVersionUnreadable = "The earlier version could not be read as a video.\n";
inline constexpr const char* kEarlierVersionFailed = "The earlier version could not be decoded:\n";
inline constexpr const char* kDifferentRates =
    "The two versions run at different frame rates (%.3f and %.3f frames a second); they can only be compared frame for frame at one rate.\n";
inline constexpr const char* kCompareNotOnTheRate =
    "The versions run at %s fps, not on %s fps timecode; compare them on a timecode of their own rate.\n";
inline constexpr const char* kComparing = "comparing...  \n\n";
inline constexpr const char* kComparingWord = "comparing...";
inline constexpr const char* kChangesHeader = "Changes from the earlier version (frames in and out, session timecode of the new in point):\n";
inline constexpr const char* kChangeKept = "%s  shot %lld kept, %s (old %lld-%lld, new %lld-%lld)\n";
inline constexpr const char* kChangeTrimmed = "%s  shot %lld trimmed%s, %s (old %lld-%lld, new %lld-%lld)\n";
inline constexpr const char* kChangeMoved = "%s  shot %lld moved%s, %s (old %lld-%lld, new %lld-%lld)\n";
inline constexpr const char* kChangeRemoved = "%s  shot %lld removed, %s (old %lld-%lld)\n";
inline constexpr const char* kChangeInserted = "%s  new, %s (new %lld-%lld)\n";
inline constexpr const char* kHeadTrim = " -%lld head";
inline constexpr const char* kTailTrim = " -%lld tail";
inline constexpr const char* kLengthChange = "length: %lld -> %lld frames (%s)\n";
inline constexpr const char* kNoChange = "The two versions are the same picture, frame for frame.\n";
inline constexpr const char* kCompareSuccess = "SUCCESS! change list and .mid file written\n";
inline constexpr const char* kChangeListError = "Change list error:\n";

// Diagnostic log lines.
inline constexpr const char* kUniqueName = "midi file has unique name.";

}  // namespace kestrin::msg
