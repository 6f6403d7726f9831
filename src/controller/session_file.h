#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conform/fingerprint.h"
#include "controller/job.h"
#include "cutlist/cut_list.h"
#include "cutlist/spotting.h"
#include "report/error.h"
#include "scan/scan_result.h"
#include "tempo/tempo_choice.h"
#include "timecode/timecode.h"

namespace kestrin {

// What a session remembers of its video, to tell later whether the file is still the one the
// cuts were found in: its size and modification time, and the fingerprints of its first frames.
struct VideoMark {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::vector<Fingerprint> firstFrames;

    bool operator==(const VideoMark&) const = default;
};

// Which signal file belongs to a session: its length and checksum.
struct SignalStamp {
    std::uint64_t bytes = 0;
    std::string checksum;

    bool operator==(const SignalStamp&) const = default;
};

// Everything of one review, as the session file keeps it: the job as the run request settled it
// (without its pinned folder and the probe's samples), the four timecode fields it was read
// from, the scan the cut list is derived from, the hand's work on the list, its flags, the tempo
// picked, the hits and cues, and the exports chosen for the write.
struct Session {
    Job job;
    std::array<Timecode, 4> fields;  // session start, video start, scan start, scan end
    VideoMark video;
    ScanResult scan;  // its counts and signal; what the run told of it is on the console already
    SignalStamp signal;  // of the signal file that holds the scan's signal
    CutList::Edits edits;
    std::set<std::int64_t> important, splits;
    std::optional<TempoChoice> tempo;
    Spotting spotting;
    ExportChoice exports;
};

// Where a review's session is kept: NAME.kestrin beside the marker file NAME.mid, and the scan's
// signal, written once, in NAME.kestrin-signal beside it.
std::filesystem::path sessionFileOf(const std::filesystem::path& folder, const std::string& baseName);
std::filesystem::path signalFileOf(const std::filesystem::path& sessionFile);

// The signal file: the scan's per-frame signal, a dozen or two bytes a frame, packed.
std::vector<std::uint8_t> signalFileBytes(const ScanResult& scan);
SignalStamp stampOf(const std::vector<std::uint8_t>& signal);

// The session file's text: small, whatever the length of the video (the scan's signal is in the
// signal file its stamp names).
std::string sessionFileText(const Session& session);

// A session file and the signal file beside it read back. Refused (ErrorKind::Malformed, with
// what is wrong) when either is damaged, cut short, of another session or holds what no review
// can: a rate, a mode, a timecode or a cut that does not exist. Never more than it can check.
Result<Session> readSessionFile(const std::filesystem::path& file);
// The same from the session's text and the signal file's bytes.
Result<Session> parseSession(std::string_view text, const std::vector<std::uint8_t>& signal);

}  // namespace kestrin
