/*
 * Holds the console's texts as shared constants: whole lines, printf patterns, and fragments that
 * fill a pattern's %s or leave the line open. A pattern and the call that fills it must agree on
 * the number, order and type of the values, so a change to a placeholder here has to be made at
 * its callers too. %lld needs a long long, %zu a size_t and %d an int. Fragments carry their own
 * leading spaces and leave out capitals, full stops and line feeds where the surrounding pattern
 * supplies them.
 */
#pragma once

// Every console message, each in one place.
namespace kestrin::msg {

inline constexpr const char* kIllegalTimecodes = "Warning: illegal timecodes, check red numbers.\n";
inline constexpr const char* kNoVideo = "No Video has been selected.\n";
inline constexpr const char* kNoFolder = "No destination folder has been selected.\n";
inline constexpr const char* kEmptyName = "Midi File name cannot be empty.\n";
// A slash would make the name a path, and the file could land in another folder.
inline constexpr const char* kNameWithSlash = "Midi File name cannot contain \"/\".\n";
inline constexpr const char* kNameWithLeadingDot = "Midi File name cannot begin with \".\".\n";
// The limit counts bytes, not characters: a UTF-8 name with accented letters reaches it sooner.
inline constexpr const char* kNameTooLong = "Midi File name cannot be longer than %lld bytes.\n";
// Followed by the system's reason on a line of its own.
inline constexpr const char* kFolderError = "Destination folder error:\n";
inline constexpr const char* kSensitivityNotDigits = "Sensitivity field can only contain digits.\n";
// An empty field holds no character that is not a digit, so the digits test alone would not catch
// it.
inline constexpr const char* kSensitivityEmpty = "Sensitivity field cannot be empty.\n";
// Also the answer when the name of an export beside the marker file is taken, so the name typed
// may itself be free.
inline constexpr const char* kNameTaken = "That file name already exists, please choose another.\n";
// The example must stay one that parseIgnoreRegion accepts: 0 + 100 and 85 + 15 both reach 100 and
// no more.
inline constexpr const char* kBadIgnoreRegion =
    "The region to ignore must be X,Y,W,H in percent of the picture, such as 0,85,100,15.\n";
// Equality is allowed here and for the scan start, since a distance of 0 frames is valid.
inline constexpr const char* kVideoBeforeSession =
    "VIDEO timecode must be AFTER (or equal to) your SESSION START timecode. Please revise.\n";
inline constexpr const char* kStartBeforeVideo =
    "START scan timecode must be AFTER (or equal to) your VIDEO START timecode. Please revise.\n";
// Unlike the two above, equality is refused: a scan from a label to itself would hold no frames.
inline constexpr const char* kEndNotAfterStart =
    "END scan timecode must be AFTER your START scan timecode. Please revise.\n";
// The %s takes the video's end as a label, to compare with what was typed, not as a frame count.
inline constexpr const char* kStartAfterVideoEnd =
    "START scan timecode must be BEFORE the END of your video (%s). Please revise.\n";
// How many frames make 24 hours depends on the rate: at 24 fps it is 2,073,600.
inline constexpr const char* kVideoTooLong =
    "The length of your video is %lld frames, which exceeds 24 hours. Check video format.\n";
// This line and the three after it give distances in frames, not labels: a video ten seconds into
// the session at 24 fps shows 240.
inline constexpr const char* kSessionToVideo = "session -> video: %lld\n";
inline constexpr const char* kStartToEnd = "start -> end: %lld\n";
inline constexpr const char* kVideoToStart = "video -> start: %lld\n";
inline constexpr const char* kSessionToEnd = "session -> end: %lld\n";
// A video whose frames are not the timecode's: its rate ("variable" when it varies), the timecode's.
inline constexpr const char* kPlacedByTime = "video at %s fps on %s fps timecode: markers placed by time\n";
// Begins with the letters of kScanningWord, the part taken out later; the two must change
// together.
inline constexpr const char* kScanning = "scanning...  \n\n";

// No line feed, so the line stays open for the path.
inline constexpr const char* kVideoFilePath = "Video File Path:";
inline constexpr const char* kFolderPath = ".mid File Destination:";
// Followed by the media layer's reason on a line of its own (what the file is instead of a
// regular file, say: src/scan/media_file.cpp).
inline constexpr const char* kNoVideoTrack = "No video track could be read from this file.\n";
inline constexpr const char* kProbeAbandoned = "The video was not measured: choose it again when its disk answers.\n";
// Ends without a line feed, unlike kNoVideoTrack and kProbeAbandoned.
inline constexpr const char* kNoUsableTiming = "The video track gives no usable timing.";
// The duration is a fraction of a second and the rate its inverse: 1001 / 24000 goes with
// 23.976024.
inline constexpr const char* kFrameDuration = "frame duration: %lld / %d\nframe rate: %f\n";
inline constexpr const char* kVideoLength = "approx. video length: %s\n";

inline constexpr const char* kSelectVideoFirst = "You must select a video first.\n";
// The second %s has no space before it because kFileTimecodeDropFrame brings its own; an empty
// string there leaves the bare label.
inline constexpr const char* kFileTimecode = "timecode in the file: %s%s\n";
// A video without a timecode chosen after another: which video start it is scanned with.
inline constexpr const char* kVideoStartKept = "Video start %s kept as typed: this video carries no timecode.\n";
inline constexpr const char* kVideoStartCleared =
    "Video start set to %s: the last one came from the earlier video's timecode, and this video carries none.\n";
inline constexpr const char* kFileTimecodeDropFrame = " (drop-frame)";
inline constexpr const char* kNoFileTimecode = "The video carries no timecode of its own.\n";

// How a scan ended.
inline constexpr const char* kAssetReaderError = "Asset Reader error:\n";
inline constexpr const char* kPixelBufferFailure = "Pixel buffer could not instantiate.\n";
inline constexpr const char* kNoSampleCursors =
    "Video cannot provide sample cursors, which are essential for Kestrin. Check your video's format.\n";
inline constexpr const char* kProcessAborted = "Process aborted.  .mid file not written.\n";
// This text and the next differ in the case of one word alone, so a search must heed case to tell
// them apart.
inline constexpr const char* kCompareFramesSuccess = "SUCCESS! .mid file written\n";
inline constexpr const char* kSeekKeyFramesSuccess = "Success! .mid file written\n";
inline constexpr const char* kMidiFileError = "Midi File error:\n";
// writeExports fills in the format's name and then the path, as in "CSV file written:
// /reels/one.csv". kExportNotWritten takes the same name first, then the error's detail in place
// of the path.
inline constexpr const char* kExportWritten = "%s file written: %s\n";
inline constexpr const char* kExportNotWritten = "%s file not written: %s\n";
// Worded to stand where "CSV" does in the two patterns above; "file" is already in them, so it is
// not repeated here.
inline constexpr const char* kSignalFormatName = "Signal";
// The cut sheet beside the marker file, and the spotting list of a review.
inline constexpr const char* kSheetExportName = "Cut sheet";
inline constexpr const char* kSpottingListName = "Spotting list";
// A reason rather than a line: after kExportNotWritten's colon it gives "Cut sheet file not
// written: this program draws no pages".
inline constexpr const char* kNoSheetWriter = "this program draws no pages";
// The tempo file beside the marker file, and what it holds.
inline constexpr const char* kTempoFormatName = "Tempo";
// Shows the tempo asked for and the one stored, since a MIDI file keeps whole microseconds per
// quarter note. 130 BPM in quarter notes needs 461538.462 us, is rounded to 461538, and so reads
// back as 130.000130 BPM. Eight values in all, the rounded microseconds before the exact ones.
inline constexpr const char* kTempoSection =
    "tempo from marker %zu: %.2f BPM of %s notes in %d/%d, %lld us per quarter note, rounded from %.3f us "
    "(%.6f BPM as written)\n";
// A bar whose tempo is bent to a set length: a 4/4 bar that must last 2.1 seconds takes 525000 us
// per quarter note.
inline constexpr const char* kTempoFittedBar =
    "fitted bar at %.6f s: %d/%d at %lld us per quarter note, so the next downbeat falls where it must\n";
// Two bar numberings meet here: bar 1 is the music's own, while the %lld counts from the start of
// the file, where earlier bars may come first.
inline constexpr const char* kTempoDownbeat =
    "bar 1 beat 1 at %.6f s from the session start; counted from the file's start it is bar %lld\n";
inline constexpr const char* kTempoImportantHit = "marker %zu (important): %s, %.2f frames off\n";
// Like the next text, a reason without a line feed. It gives the marker asked for and then how
// many there are, which shows why the request failed.
inline constexpr const char* kTempoNoSuchDownbeat = "bar 1 beat 1 on marker %zu, of %zu markers";
inline constexpr const char* kTempoSectionsMisfit = "its sections do not fit the markers";
// The number that fit comes first, then the total, then the tolerance in frames.
inline constexpr const char* kTempoWithin = "%zu of %zu markers within %.2f frame of the grid\n";
// Why a signal file was not written, after its path.
inline constexpr const char* kSignalIsTheRunsOwnFile = "the run writes a file of that name itself";
// A reason to follow a path, so it has no capital and no line feed.
inline constexpr const char* kSignalScanUnfinished = "the scan did not finish";
inline constexpr const char* kReviewOpen = "Review the cuts, then write the marker file or discard them.\n";
inline constexpr const char* kReviewDiscarded = "Cuts discarded.  .mid file not written.\n";
inline constexpr const char* kPlayingNoSoundTrack = "Playing without sound: the video has no sound track.\n";
inline constexpr const char* kPlayingNoAudioOutput = "Playing without sound: no audio output device was found.\n";
// The review's session file: its path, then the system's reason.
inline constexpr const char* kSessionNotSaved = "Warning: the session could not be saved to %s: %s. The review goes on unsaved.\n";
inline constexpr const char* kSessionSavedAgain = "The session is saved again to %s.\n";
// The pattern adds the full stop after the reason; a reason that brought its own would show two.
inline constexpr const char* kSessionRefused = "The session %s cannot be opened: %s.\n";
// Written without a full stop to fit the second %s of kSessionRefused.
inline constexpr const char* kSessionCutsMisfit = "its cuts do not fit its scan";
inline constexpr const char* kSessionVideoMissing = "Warning: the video of this session, %s, is missing or cannot be read.\n";
// The path comes first, then the name of what differs, which must read well before "changed".
inline constexpr const char* kSessionVideoChanged =
    "Warning: the video of this session, %s, is not as it was when the session was saved: %s changed.\n";
// Opened all the same: what the review then holds.
inline constexpr const char* kSessionOpenedAnyway =
    "Opened anyway: the cuts are those found in the video as it was saved; the pictures shown are the file's as it is now.\n";
inline constexpr const char* kSessionOpened = "Session reopened from %s.\n";
// Frames scanned first, frames asked for second; swapped, the warning would claim more frames than
// the scan held.
inline constexpr const char* kScanEndedEarly =
    "Warning: the video ended before the scan end, %lld of %lld frames scanned.\n";
// Taken out of the console once the file is written; the spaces and line feeds after it stay.
inline constexpr const char* kScanningWord = "scanning...";

// The command line's summary of several videos, a line each: "<video>: <outcome>...".
inline constexpr const char* kSummaryWritten = "written";
inline constexpr const char* kSummaryCuts = "cuts";
// The singular is for a count of exactly 1; 0 takes the plural, as in "0 cuts".
inline constexpr const char* kSummaryCut = "cut";  // one
inline constexpr const char* kSummaryEndedEarly = "but the video ended before the scan end";
inline constexpr const char* kSummaryRefused = "refused";
inline constexpr const char* kSummaryFailed = "failed";
inline constexpr const char* kSummaryNotWritten = "not written";
inline constexpr const char* kSummaryAborted = "aborted";
inline constexpr const char* kSummaryNotRun = "not run, interrupted";

// The command line's second line under a refusal: which option, which value, and the fix.
inline constexpr const char* kCliNotALabel = "%s %s is not a label at %s\n";
inline constexpr const char* kCliNoSuchFile = "no such file: %s\n";
// The first and fifth %s name the same option, the second and fourth repeat its label, and the
// third is the session's. A video at 00:59:00:00 against a session at 01:00:00:00 is thus told to
// give --session 00:59:00:00 or earlier.
inline constexpr const char* kCliVideoBeforeSession =
    "%s %s is before --session %s: give --session %s or earlier, or a later %s\n";
// The label after the option's name is given again as the earliest start allowed, since a start
// equal to it is accepted.
inline constexpr const char* kCliStartBeforeVideo = "--start %s is before %s %s: give --start %s or later\n";
// The end comes first here, then the start, against their order in time.
inline constexpr const char* kCliEndNotAfterStart = "--end %s is not after --start %s: give a later --end\n";

// Comparing the chosen video with an earlier version of it.
inline constexpr const char* kEarlierVersionPath = "Earlier version:";
inline constexpr const char* kEarlierVersionUnreadable = "The earlier version could not be read as a video.\n";
inline constexpr const char* kEarlierVersionFailed = "The earlier version could not be decoded:\n";
// Three decimals keep 23.976 and 24.000 apart; rounded to whole numbers, both would read 24.
inline constexpr const char* kDifferentRates =
    "The two versions run at different frame rates (%.3f and %.3f frames a second); they can only be compared frame for frame at one rate.\n";
// The versions' rate comes first, then the timecode's, the same order as in kPlacedByTime.
inline constexpr const char* kCompareNotOnTheRate =
    "The versions run at %s fps, not on %s fps timecode; compare them on a timecode of their own rate.\n";
inline constexpr const char* kComparing = "comparing...  \n\n";
// Must stay the opening letters of kComparing, as kScanningWord is of kScanning.
inline constexpr const char* kComparingWord = "comparing...";
inline constexpr const char* kChangesHeader = "Changes from the earlier version (frames in and out, session timecode of the new in point):\n";
inline constexpr const char* kChangeKept = "%s  shot %lld kept, %s (old %lld-%lld, new %lld-%lld)\n";
// The %s right after "trimmed" takes kHeadTrim, kTailTrim or both in a row, as in "trimmed -12
// head -3 tail". The same place after "moved" below can stay empty for a shot moved whole.
inline constexpr const char* kChangeTrimmed = "%s  shot %lld trimmed%s, %s (old %lld-%lld, new %lld-%lld)\n";
inline constexpr const char* kChangeMoved = "%s  shot %lld moved%s, %s (old %lld-%lld, new %lld-%lld)\n";
// Removed picture has no place in the new version, so there is no new range to give.
inline constexpr const char* kChangeRemoved = "%s  shot %lld removed, %s (old %lld-%lld)\n";
// New picture has neither a shot number nor an old range, which leaves four values where
// kChangeKept takes seven.
inline constexpr const char* kChangeInserted = "%s  new, %s (new %lld-%lld)\n";
// The minus sign is part of the text: pass the number of frames lost as a positive value, or two
// signs appear.
inline constexpr const char* kHeadTrim = " -%lld head";
inline constexpr const char* kTailTrim = " -%lld tail";
// Old length, new length, then the difference already made into text.
inline constexpr const char* kLengthChange = "length: %lld -> %lld frames (%s)\n";
inline constexpr const char* kNoChange = "The two versions are the same picture, frame for frame.\n";
inline constexpr const char* kCompareSuccess = "SUCCESS! change list and .mid file written\n";
inline constexpr const char* kChangeListError = "Change list error:\n";
// After a change list that could not be written: the markers of the pair, taken back or not.
inline constexpr const char* kConformMarkersRemoved =
    "%s removed: the conform markers are written only with their change list.\n";
// The counterpart of kConformMarkersRemoved, for a marker file that stays on disk although its
// change list failed.
inline constexpr const char* kConformMarkersLeft = "%s is written, but without its change list.\n";

// Conforming a MIDI file of the earlier version to the new one.
inline constexpr const char* kCuePath = "MIDI file to conform:";
inline constexpr const char* kCueUnreadable = "The MIDI file to conform cannot be used:\n";
// The %s after the third count says what became of those events and takes kRemovedKept or
// kRemovedDropped. The moved events are part of the kept ones, so the counts are not to be added
// up.
inline constexpr const char* kConformedEvents = "conformed: %lld events kept, %lld of them moved; %lld in removed picture, %s; %lld notes cut\n";
// The quotation marks belong to the text and set off the track's name.
inline constexpr const char* kRemovedKept = "on the track \"removed\"";
inline constexpr const char* kRemovedDropped = "dropped";
// Events sit on whole ticks, so a place worked out between two of them shifts by a fraction; hence
// the decimals.
inline constexpr const char* kLargestTimingChange = "largest timing change of a kept event: %.2f ticks (rounding to the division)\n";
inline constexpr const char* kConformMarkers = "markers of removed and new picture: %lld\n";
inline constexpr const char* kNoteCut = "%s  note cut: channel %d, key %d, from %s, ran into a change point\n";
// The beats left are a fraction because a change point can fall inside a beat: "2.50 of 4 beats".
inline constexpr const char* kBarBroken = "%s  bar no longer whole: %.2f of %d beats\n";
inline constexpr const char* kConformError = "Conform error:\n";
// Eight numbers, the file's offset in the first four and the session start in the last four, each
// as hours, minutes, seconds and frames padded to two digits.
inline constexpr const char* kCueOffsetElsewhere =
    "The MIDI file's SMPTE offset is %02d:%02d:%02d:%02d, not the session start %02d:%02d:%02d:%02d: its tick 0 is taken as the session start.\n";
inline constexpr const char* kConformSuccess = "SUCCESS! conformed .mid file written\n";

// What the picture's frames say of its sync, session timecode first.
inline constexpr const char* kPictureRepeatsFrame = "picture repeats frame at %s\n";
// The session's timecode comes first, then the label burnt into the picture; the two can differ.
inline constexpr const char* kPictureRepeatsFrameLabel = "picture repeats frame at %s (label %s shown twice)\n";
// The %s straight after the first number is its ordinal ending, as in "5th", and the one after
// "frame" the plural's "s". When every 5th frame is a repeat, 4 frames were made 5, as happens to
// 24 fps picture brought to 30.
inline constexpr const char* kPictureRepeatCadence =
    "picture repeats every %lld%s frame from %s to %s (%lld times): %lld frame%s made %lld, a rate change left in\n";
// Takes the eight values of kPictureRepeatCadence in the same order and the label as a ninth.
inline constexpr const char* kPictureRepeatCadenceLabel =
    "picture repeats every %lld%s frame from %s to %s (%lld times): %lld frame%s made %lld, a rate change left in (label %s "
    "shown twice first)\n";
// The label comes first here and the place second, the reverse of kPictureRepeatsFrameLabel.
inline constexpr const char* kBurntInLabelShownAgain = "burnt-in label %s shown again at %s while the picture moves on\n";
// The count is of the labels between the two: going from 01:00:04:10 to 01:00:04:13 leaves out :11
// and :12, so 2 frames.
inline constexpr const char* kBurntInLabelSkips =
    "burnt-in label skips from %s to %s at %s: %lld frame%s dropped and closed up\n";
inline constexpr const char* kBurntInLabelAgainCadence =
    "burnt-in label shown again every %lld%s frame from %s to %s (%lld times) while the picture moves on: %lld label%s "
    "made %lld\n";
// The last number is the smaller one here: with one label in five missing, 5 labels are made 4. In
// kBurntInLabelAgainCadence it is the larger.
inline constexpr const char* kBurntInLabelSkipCadence =
    "burnt-in label skips every %lld%s frame from %s to %s (%lld times): %lld label%s made %lld, frames dropped and "
    "closed up\n";
// The two labels come first, then the place in the session where the later one is seen.
inline constexpr const char* kBurntInLabelGoesBack = "burnt-in label goes back from %s to %s at %s\n";
// The place given is where reading stopped, so silence about labels after it does not mean that
// they count on without a fault.
inline constexpr const char* kBurntInLabelsNotRead =
    "burnt-in labels not read from %s on: a scan reads them at %lld places at most\n";
inline constexpr const char* kPictureDropsFrames = "picture drops %lld frame%s before %s\n";
// The sound's 2-pop, two seconds before the first frame of action.
inline constexpr const char* kTwoPopInSync = "2-pop at %s, 2 s before %s: in sync\n";
// After the count come the plural's ending and a word for the direction. At 24 fps the 2 seconds
// are 48 frames, so a pop in sync with action at 01:00:00:00 lies at 00:59:58:00.
inline constexpr const char* kTwoPopOutOfSync = "2-pop at %s, 2 s before %s: %lld frame%s %s\n";
// A timecode window burnt into the picture, read on the video's opening frames.
inline constexpr const char* kBurntInTimecode = "burnt-in timecode: %s at frame %lld (read on %zu of %zu frames)\n";
// Takes the same four values in the same order as kBurntInTimecode: the label, the frame it was
// read at, the readings that agree and the frames looked at.
inline constexpr const char* kBurntInUnsure =
    "Warning: a burnt-in timecode window was found, but its readings do not agree (%s at frame %lld on %zu of %zu "
    "frames): it is not used.\n";
// One text for two causes, no window found or readings at odds, so it cannot tell the user which
// it was.
inline constexpr const char* kNoBurntInTimecode =
    "No burnt-in timecode could be read: no window counts in the video's opening frames, or its readings do not "
    "agree.\n";
// The file's timecode, the burnt-in one and Video start, those there are, when they differ.
inline constexpr const char* kTimecodesDisagree = "Warning: the timecodes disagree:%s.\n";
// This and the two fragments after it go one behind the other into the %s of kTimecodesDisagree.
// Each opens with a space because that pattern has none after its colon, and one that does not
// apply can be left out without a trace.
inline constexpr const char* kTimecodeInFile = " in the file %s";
inline constexpr const char* kTimecodeBurntIn = " burnt in %s";
inline constexpr const char* kTimecodeVideoStart = " Video start %s";

// Diagnostic log lines.
inline constexpr const char* kUniqueName = "midi file has unique name.";

}  // namespace kestrin::msg
