/*
 * Turns a review session into the contents of two files and back: JSON text for the job, the edits
 * and the choices, and a CBOR map for the bulky per-frame arrays. The text carries the size and
 * checksum of the signal bytes, so a reader can tell whether the two belong together. On the way
 * in, readSessionFile loads both files and parseSession rebuilds the parts in order, the job
 * before the timecodes because its rate row decides which timecodes are valid. The part readers
 * throw a Refusal on a value out of range, and parseSession turns that into an Error. Writers and
 * readers come in pairs that must agree key by key.
 */
#include "controller/session_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "scan/scan_mode.h"
#include "timecode/frame_rate.h"

namespace kestrin {
namespace {

using Json = nlohmann::ordered_json;

// parseSession accepts exactly this number, so a file carrying 0 or 2 is refused before its other
// parts are read.
constexpr int kFormat = 1;
constexpr const char* kFormatKey = "kestrin-session";
// Far beyond any session (its text grows with the cuts, hits and cues, not with the frames) and
// any signal (two days of frames): a larger file is not one of ours.
constexpr std::uintmax_t kMostSessionBytes = 64u << 20;
// The shift is done in unsigned int and widened afterwards: 512u << 20 is 536870912 and fits in 32
// bits, but 4096u << 20 would wrap to 0 there.
constexpr std::uintmax_t kMostSignalBytes = 512u << 20;
// More frames than any video holds, and within what every count of frames is kept in.
constexpr std::int64_t kMostFrames = std::numeric_limits<std::int32_t>::max();
// Far past the end of any video in any time unit, and far from overflowing when a time is scaled.
constexpr std::int64_t kMostTime = std::int64_t{1} << 48;

// Thrown while reading, caught once: a session that holds what no review can.
struct Refusal {
    // Becomes the detail of the Error parseSession returns, which openSession puts into its
    // console message, so it is worded for the user.
    std::string what;
};

// Throws instead of returning, so the readers need no error path of their own. A Refusal is caught
// only in parseSession; a reader called from elsewhere would let it escape.
void require(bool ok, const std::string& what) {
    if (!ok) throw Refusal{what};
}

// A number where a whole one of a field belongs: a fraction, or one beyond what the field holds,
// is no session of ours (and the library would convert it with undefined behaviour).
template <typename T>
T integer(const Json& j) {
    constexpr const char* kNotOne = "a number in it is not one its field can hold";
    // The JSON parser stores non-negative whole numbers as unsigned. Taking these first lets a
    // value above the int64 maximum be compared as it is, where reading it as int64 would turn it
    // negative. For a uint8_t field 255 passes and 256 is refused.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        require(std::in_range<T>(v), kNotOne);
        return static_cast<T>(v);
    }
    // Reached by negative numbers, and by values that are not whole numbers at all: 3.5, a string
    // or null stops here. A -1 passes for a signed T and is refused by the range test below for an
    // unsigned one.
    require(j.is_number_integer(), kNotOne);
    const auto v = j.get<std::int64_t>();
    require(std::in_range<T>(v), kNotOne);
    return static_cast<T>(v);
}

// Keeps the order of the file and any repeated values; integerSet builds on it where neither
// matters.
template <typename T>
std::vector<T> integerList(const Json& j) {
    // Iterating over a JSON value that is no array does not fail by itself: null gives no elements
    // and a single number gives one. Without this test such a value would pass for a list.
    require(j.is_array(), "a part of it is missing or not what it should be");
    std::vector<T> out;
    out.reserve(j.size());
    for (const Json& v : j) out.push_back(integer<T>(v));
    return out;
}

// For lists of fixed length, such as the four parts of a timecode label: with N = 4, three or five
// numbers are refused, so no element is left at zero or dropped unnoticed.
template <typename T, std::size_t N>
std::array<T, N> integers(const Json& j) {
    require(j.is_array() && j.size() == N, "a part of it is missing or not what it should be");
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = integer<T>(j[i]);
    return out;
}

// Repeated values collapse into one: [5, 2, 5] gives {2, 5}.
template <typename T>
std::set<T> integerSet(const Json& j) {
    const std::vector<T> list = integerList<T>(j);
    return {list.begin(), list.end()};
}

// Works on the bytes as they stand in the file, so any change to how the signal is packed changes
// the result. It detects accidents and proves nothing about who wrote the file.
std::string checksum(const std::vector<std::uint8_t>& bytes) {
    // FNV-1a: enough to tell a signal file of another session or a damaged one.
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminator. The zero padding keeps the text at one length, so a
    // hash of 0xab ends in "ab" after fourteen zeros and equal hashes give equal strings.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// ---- the signal file: arrays packed little-endian, in a CBOR map

void putWord(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    // Lowest byte first whatever the machine's own byte order: 0x0102 in two bytes is pushed as
    // 02, 01. Only the low `bytes` bytes of the value are kept.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Does no bounds check: the caller must know that `at + bytes` lies within `in`. The callers here
// get that from blob, which has checked that the length is a whole number of units.
std::uint64_t getWord(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    // The byte is widened before the shift, since a shift by up to 56 bits would not fit in the
    // int it is otherwise promoted to.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

// Eight bytes a value. A negative number passes through as its unsigned bit pattern, so -1 is
// stored as eight FF bytes and unpacked turns it back into -1.
Json packed(const std::vector<std::int64_t>& values) {
    std::vector<std::uint8_t> out;
    out.reserve(values.size() * 8);
    for (std::int64_t v : values) putWord(out, static_cast<std::uint64_t>(v), 8);
    return Json::binary(std::move(out));
}

// Returns a reference into `j`, which must outlive its use. `unit` is the size of one entry: with
// 8, a blob of 24 bytes holds three and one of 20 is refused. A missing key makes at() throw the
// library's exception, which parseSession catches too.
const std::vector<std::uint8_t>& blob(const Json& j, const char* key, std::size_t unit) {
    const Json& v = j.at(key);
    require(v.is_binary(), std::string("the signal's ") + key + " are not packed");
    require(v.get_binary().size() % unit == 0, std::string("the signal's ") + key + " are cut short");
    return v.get_binary();
}

// The inverse of packed; an empty blob gives an empty vector.
std::vector<std::int64_t> unpacked(const Json& j, const char* key) {
    const auto& bytes = blob(j, key, 8);
    std::vector<std::int64_t> out(bytes.size() / 8);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int64_t>(getWord(bytes, i * 8, 8));
    return out;
}

// The fields of a shot signal in the order they are packed.
constexpr std::uint16_t ShotSignal::*kShotFields[] = {
    &ShotSignal::change,      &ShotSignal::skipChange,      &ShotSignal::threeBackChange, &ShotSignal::fourBackChange,
    &ShotSignal::shiftedChange, &ShotSignal::histogramChange, &ShotSignal::changedCells,  &ShotSignal::changedContent,
    &ShotSignal::changedLevel, &ShotSignal::moved,           &ShotSignal::edgeCells,       &ShotSignal::reordered,
    &ShotSignal::contrast,
};
// Thirteen fields of two bytes make 26 bytes a frame. The order of the list above is the layout in
// the file: moving an entry keeps the size, so the assertion below still holds, yet older signal
// files would be read into the wrong fields.
constexpr std::size_t kShotBytes = std::size(kShotFields) * 2;
// A field added to the signal and not here would be lost at a reopening, and the cuts with it.
static_assert(sizeof(ShotSignal) == kShotBytes, "every field of the shot signal is kept in the session");

// Holds what the scan measured and the cuts it found. The counts of frames examined and expected
// go into the session text instead, through sessionFileText.
Json signalJson(const ScanResult& scan) {
    const ScanSignal& s = scan.signal;
    std::vector<std::uint8_t> averages;
    averages.reserve(s.averages.size() * 3);
    for (const auto& a : s.averages) averages.insert(averages.end(), a.begin(), a.end());
    std::vector<std::uint8_t> shots;
    shots.reserve(s.shots.size() * kShotBytes);
    for (const ShotSignal& shot : s.shots) {
        // Written field by field and not as a block of memory, so the layout depends on the field
        // list and not on the machine's byte order.
        for (auto field : kShotFields) putWord(shots, shot.*field, 2);
    }
    // Each cut is flattened into two neighbouring numbers, frame then time: cuts {48, 2000} and
    // {96, 4000} become 48, 2000, 96, 4000.
    std::vector<std::int64_t> cuts;
    for (const Cut& c : scan.cuts) {
        cuts.push_back(c.frame);
        cuts.push_back(c.time);
    }
    Json j;
    j["times"] = packed(s.times);
    j["averages"] = Json::binary(std::move(averages));
    j["keyFrames"] = packed(s.keyFrames);
    j["keyFrameInterval"] = s.keyFrameInterval;
    j["shots"] = Json::binary(std::move(shots));
    j["minShotFrames"] = s.minShotFrames;
    j["cuts"] = packed(cuts);
    return j;
}

// Fills only the signal and the cuts of `scan`. It checks each array by itself; whether their
// lengths agree with each other and with the frames examined is left to checkSignal, which has to
// run afterwards.
void readSignal(const Json& j, ScanResult& scan) {
    require(j.is_object(), "the signal file holds no signal");
    ScanSignal& s = scan.signal;
    s.times = unpacked(j, "times");
    const auto& averages = blob(j, "averages", 3);
    s.averages.resize(averages.size() / 3);
    // Three bytes an entry: entry 2 is taken from bytes 6, 7 and 8.
    for (std::size_t i = 0; i < s.averages.size(); ++i) s.averages[i] = {averages[3 * i], averages[3 * i + 1], averages[3 * i + 2]};
    s.keyFrames = unpacked(j, "keyFrames");
    s.keyFrameInterval = integer<std::int64_t>(j.at("keyFrameInterval"));
    const auto& shots = blob(j, "shots", kShotBytes);
    s.shots.resize(shots.size() / kShotBytes);
    for (std::size_t i = 0; i < s.shots.size(); ++i) {
        // With 26 bytes a frame, frame 2 starts at byte 52 and its third field is read at byte 56.
        std::size_t at = i * kShotBytes;
        for (auto field : kShotFields) {
            s.shots[i].*field = static_cast<std::uint16_t>(getWord(shots, at, 2));
            at += 2;
        }
    }
    s.minShotFrames = integer<std::int32_t>(j.at("minShotFrames"));
    const auto cuts = unpacked(j, "cuts");
    // The values come in pairs of frame and time. An odd count would make the loop below read one
    // past the end for its last cut.
    require(cuts.size() % 2 == 0, "the signal's cuts are cut short");
    scan.cuts.clear();
    for (std::size_t i = 0; i < cuts.size(); i += 2) scan.cuts.push_back({cuts[i], cuts[i + 1]});
}

// ---- the session's parts

Json timecodeJson(const Timecode& tc) {
    // The JSON library makes an object of a braced list whose elements are all pairs starting with
    // a string, and an array of any other. That is why the outer braces give keys and values while
    // the four label numbers stay an array.
    return {{"label", {tc.hour(), tc.minute(), tc.second(), tc.frame()}},
            {"subs", tc.subs()},
            {"fps", tc.fps()},
            {"dropFrame", tc.dropFrameFlag()},
            {"rateByte", tc.rateByte()}};
}

// Uses `rateRow` as an index without testing it, so the caller must have checked it against the
// table; readJob does that before its first timecode, and parseSession reads the four fields after
// the job.
Timecode readTimecode(const Json& j, std::size_t rateRow) {
    const auto label = integers<std::int32_t, 4>(j.at("label"));
    Timecode tc(label[0], label[1], label[2], label[3]);
    tc.setSubs(j.at("subs").get<double>());
    tc.setFps(integer<std::uint32_t>(j.at("fps")));
    tc.setDropFrameFlag(integer<std::int8_t>(j.at("dropFrame")));
    tc.setRateByte(integer<std::uint8_t>(j.at("rateByte")));
    // Comes after the setters so that the timecode is judged with its stored values in place of
    // those the constructor gave it.
    require(Timecode::checkTCvalidity(tc, FrameRateTable[rateRow]), "a timecode does not exist at the session's rate");
    return tc;
}

Json timingJson(const VideoTiming& t) {
    Json j = {{"timeScale", t.timeScale},
              {"codecFrameFactor", t.codecFrameFactor},
              {"frames", t.totalVideoLengthInFrames},
              {"rate", {t.rate.num, t.rate.den}},
              {"snapped", t.snapped},
              {"variableRate", t.variableRate},
              {"endTime", t.endTime}};
    // Null stands for no stamp, which keeps it apart from a stamp of 0; readTiming leaves the
    // field empty for it.
    j["firstStamp"] = t.firstStamp ? Json(*t.firstStamp) : Json();
    return j;
}

VideoTiming readTiming(const Json& j) {
    VideoTiming t;
    t.timeScale = integer<std::int32_t>(j.at("timeScale"));
    t.codecFrameFactor = integer<std::int64_t>(j.at("codecFrameFactor"));
    t.totalVideoLengthInFrames = integer<std::int64_t>(j.at("frames"));
    const auto rate = integers<std::int64_t, 2>(j.at("rate"));
    t.rate = {rate[0], rate[1]};
    t.snapped = j.at("snapped").get<bool>();
    t.variableRate = j.at("variableRate").get<bool>();
    t.endTime = integer<std::int64_t>(j.at("endTime"));
    if (!j.at("firstStamp").is_null()) t.firstStamp = integer<std::int64_t>(j.at("firstStamp"));
    // A zero or negative time scale or frame factor is refused here, before any code can divide by
    // it or scale with it.
    require(t.timeScale > 0 && t.codecFrameFactor > 0 && t.codecFrameFactor < kMostFrames, "the video's clock is not one");
    require(t.totalVideoLengthInFrames >= 0 && t.totalVideoLengthInFrames < kMostFrames, "the video's length is not one");
    require(t.rate.valid(), "the video's rate is not one");
    // The end time must lie from 0 up to, but not including, 2^48. The first stamp may be negative
    // within the same bound.
    require(t.endTime >= 0 && t.endTime < kMostTime && (!t.firstStamp || (*t.firstStamp > -kMostTime && *t.firstStamp < kMostTime)),
            "the video's times are not times");
    // With both parts below 2^31, their product, or that of either with a frame count under the
    // same limit, stays below 2^62 and fits in 64 bits.
    require(t.rate.num < kMostFrames && t.rate.den < kMostFrames, "the video's rate is not one");
    return t;
}

// No choice is written as null, which readTempo turns back into an empty optional. The enums go
// out as their numbers, so reordering their values would change what existing sessions mean.
Json tempoJson(const std::optional<TempoChoice>& choice) {
    if (!choice) return nullptr;
    const TempoSearch& s = choice->search;
    Json sections = Json::array();
    for (const TempoSection& section : choice->sections) sections.push_back({{"firstHit", section.firstHit}, {"bpm", section.bpm}});
    return {{"search",
             {{"rateRow", s.rateRow},
              {"lowBpm", s.lowBpm},
              {"highBpm", s.highBpm},
              {"step", s.step},
              {"unit", static_cast<int>(s.unit)},
              {"meter", {s.meter.beats, s.meter.unit}},
              {"landing", static_cast<int>(s.landing)},
              {"downbeat", static_cast<int>(s.downbeat)},
              {"downbeatHit", s.downbeatHit},
              {"scanStartFrame", s.scanStartFrame},
              {"downbeatFrame", s.downbeatFrame},
              {"toleranceFrames", s.toleranceFrames},
              {"results", s.results}}},
            {"sections", sections},
            {"important", choice->important}};
}

// Accepts 0 up to `count` - 1: with 4, the value 3 passes and 4 or -1 is refused. `count` is not
// tied to the enum by the compiler, so a value added to the enum needs the call changed too.
template <typename E>
E enumValue(const Json& j, int count, const char* what) {
    const int v = integer<int>(j);
    require(v >= 0 && v < count, std::string("no such ") + what);
    return static_cast<E>(v);
}

// Both ends are included; NaN and the infinities are refused.
bool finiteIn(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

std::optional<TempoChoice> readTempo(const Json& j) {
    if (j.is_null()) return std::nullopt;
    TempoChoice c;
    const Json& s = j.at("search");
    c.search.rateRow = integer<std::size_t>(s.at("rateRow"));
    // Tested here although the job has a rate row of its own, because the search stores its row
    // separately and the two are not compared.
    require(c.search.rateRow < FrameRateTable.size(), "the tempo's rate does not exist");
    c.search.lowBpm = s.at("lowBpm").get<double>();
    c.search.highBpm = s.at("highBpm").get<double>();
    c.search.step = s.at("step").get<double>();
    c.search.unit = enumValue<BeatUnit>(s.at("unit"), 4, "beat unit");
    const auto meter = integers<int, 2>(s.at("meter"));
    c.search.meter = {meter[0], meter[1]};
    c.search.landing = enumValue<Landing>(s.at("landing"), 4, "landing");
    c.search.downbeat = enumValue<DownbeatRule>(s.at("downbeat"), 4, "downbeat rule");
    c.search.downbeatHit = integer<std::size_t>(s.at("downbeatHit"));
    c.search.scanStartFrame = integer<std::int64_t>(s.at("scanStartFrame"));
    c.search.downbeatFrame = s.at("downbeatFrame").get<double>();
    c.search.toleranceFrames = s.at("toleranceFrames").get<double>();
    c.search.results = integer<std::size_t>(s.at("results"));
    require(c.search.results >= 1 && c.search.results <= 1000, "the tempo's search is not one");
    require(c.search.scanStartFrame > -kMostFrames && c.search.scanStartFrame < kMostFrames, "the tempo's search is not one");
    // The low tempo serves as the lower limit of the high one, so a range of 120 to 90 is refused.
    // The step has a floor of 0.001, which rules out zero and bounds the range to 999000 steps
    // from 1 to 1000.
    require(finiteIn(c.search.lowBpm, 1, 1000) && finiteIn(c.search.highBpm, c.search.lowBpm, 1000) &&
                finiteIn(c.search.step, 0.001, 1000) && finiteIn(c.search.toleranceFrames, 0, 1000) &&
                finiteIn(c.search.downbeatFrame, -1e12, 1e12),
            "the tempo's search is not one");
    // The last test lets only powers of two through: 8 & 7 is 0 and passes, while 6 & 5 is 4 and
    // is refused.
    require(c.search.meter.beats > 0 && c.search.meter.beats <= 64 && c.search.meter.unit > 0 &&
                c.search.meter.unit <= 64 && (c.search.meter.unit & (c.search.meter.unit - 1)) == 0,
            "the tempo's meter is not one");
    // Drops whatever a fresh TempoChoice starts with, so that the list holds the file's sections
    // alone.
    c.sections.clear();
    for (const Json& section : j.at("sections")) {
        TempoSection t{integer<std::size_t>(section.at("firstHit")), section.at("bpm").get<double>()};
        require(finiteIn(t.bpm, 1, 1000), "a tempo section's tempo is not one");
        c.sections.push_back(t);
    }
    require(!c.sections.empty(), "the tempo has no section");
    c.important = integerList<std::size_t>(j.at("important"));
    return c;
}

Json exportsJson(const ExportChoice& e) {
    return {{"csv", e.csv}, {"edl", e.edl}, {"otio", e.otio}, {"sheet", e.sheet}, {"tempo", tempoJson(e.tempo)}};
}

ExportChoice readExports(const Json& j) {
    ExportChoice e;
    e.csv = j.at("csv").get<bool>();
    e.edl = j.at("edl").get<bool>();
    e.otio = j.at("otio").get<bool>();
    e.sheet = j.at("sheet").get<bool>();
    e.tempo = readTempo(j.at("tempo"));
    return e;
}

// For counts of frames that cannot run backwards: 0 is allowed and a negative one is refused. The
// key goes into the message, so the user sees which value was wrong.
std::int64_t distance(const Json& j, const char* key) {
    const auto v = integer<std::int64_t>(j.at(key));
    require(v >= 0 && v < kMostFrames, std::string("the ") + key + " is not a distance");
    return v;
}

// Leaves out the video's path, which videoJson writes beside the mark, and what belongs to a
// running program: the held destination folder and the sample data of the probe.
Json jobJson(const Job& job) {
    const ScanJob& s = job.scan;
    Json j = {{"rateRow", job.rateRow},
              {"mode", scanModeInfo(job.mode).token},
              {"folder", job.folder.string()},
              {"name", job.midFileTempName ? Json(*job.midFileTempName) : Json()},
              {"distanceFromSessionToVideo", job.distanceFromSessionToVideo},
              {"distanceFromSessionToEnd", job.distanceFromSessionToEnd},
              {"markerNames", job.markerNames == MarkerNames::Numbered ? "numbered" : "plain"},
              {"exports", exportsJson(job.exports)},
              {"markTransitions", job.markTransitions},
              {"videoLength", job.videoLength},
              {"sessionStart", timecodeJson(job.sessionStart)},
              {"videoStart", timecodeJson(job.videoStart)}};
    j["placedByTime"] = job.placedByTime ? Json{{"distanceFromVideoToStart", job.placedByTime->distanceFromVideoToStart},
                                                {"distanceToBeScanned", job.placedByTime->distanceToBeScanned},
                                                {"videoTimeScale", job.placedByTime->videoTimeScale}}
                                         : Json();
    j["scan"] = {{"video", timingJson(s.video)},
                 {"distanceFromVideoToStart", s.distanceFromVideoToStart},
                 {"distanceToBeScanned", s.distanceToBeScanned},
                 {"sensitivity", s.sensitivity},
                 {"ignore", {s.ignore.x, s.ignore.y, s.ignore.w, s.ignore.h}},
                 {"minShotFrames", s.minShotFrames},
                 {"fps", s.fps}};
    return j;
}

// The rate row is settled before the timecodes because they are checked against that row. The held
// folder and the probe's samples are not set here; a job without a held folder has it opened by
// writeMarkerFile when the markers are written.
Job readJob(const Json& j, const std::filesystem::path& video) {
    Job job;
    job.rateRow = integer<std::size_t>(j.at("rateRow"));
    require(job.rateRow < FrameRateTable.size(), "the session's rate does not exist");
    const auto mode = scanModeForToken(j.at("mode").get<std::string>());
    require(mode.has_value(), "the session's scan mode does not exist");
    job.mode = *mode;
    job.folder = j.at("folder").get<std::string>();
    if (!j.at("name").is_null()) job.midFileTempName = j.at("name").get<std::string>();
    job.distanceFromSessionToVideo = distance(j, "distanceFromSessionToVideo");
    job.distanceFromSessionToEnd = distance(j, "distanceFromSessionToEnd");
    const auto names = j.at("markerNames").get<std::string>();
    require(names == "plain" || names == "numbered", "the marker names are neither plain nor numbered");
    job.markerNames = names == "numbered" ? MarkerNames::Numbered : MarkerNames::Plain;
    job.exports = readExports(j.at("exports"));
    job.markTransitions = j.at("markTransitions").get<bool>();
    job.videoLength = distance(j, "videoLength");
    job.sessionStart = readTimecode(j.at("sessionStart"), job.rateRow);
    job.videoStart = readTimecode(j.at("videoStart"), job.rateRow);
    // Null leaves the placement empty, so the job counts its markers by the plain distances.
    if (const Json& p = j.at("placedByTime"); !p.is_null()) {
        job.placedByTime = TimePlacement{distance(p, "distanceFromVideoToStart"), distance(p, "distanceToBeScanned"),
                                         integer<std::int32_t>(p.at("videoTimeScale"))};
        require(job.placedByTime->videoTimeScale > 0, "the markers' time scale is not one");
    }
    const Json& s = j.at("scan");
    job.scan.videoFile = video;
    job.scan.video = readTiming(s.at("video"));
    job.scan.distanceFromVideoToStart = distance(s, "distanceFromVideoToStart");
    job.scan.distanceToBeScanned = distance(s, "distanceToBeScanned");
    job.scan.sensitivity = integer<std::int32_t>(s.at("sensitivity"));
    // The conversion throws when fewer than four numbers are there, and parseSession reports that
    // as a missing part.
    const auto ignore = s.at("ignore").get<std::array<double, 4>>();
    job.scan.ignore = {ignore[0], ignore[1], ignore[2], ignore[3]};
    for (double v : ignore) require(finiteIn(v, 0, 100), "the ignored region is not one");
    job.scan.minShotFrames = integer<std::int32_t>(s.at("minShotFrames"));
    job.scan.fps = integer<std::uint32_t>(s.at("fps"));
    // Rules out zero, which would make any division by the rate fail.
    require(job.scan.fps > 0 && job.scan.fps <= 1000, "the timecode's frames a second are not a rate");
    return job;
}

Json spottingJson(const Spotting& spotting) {
    Json hits = Json::array(), cues = Json::array();
    for (const SpotHit& h : spotting.hits()) hits.push_back({{"frame", h.frame}, {"name", h.name}});
    for (const Cue& c : spotting.cues()) {
        cues.push_back({{"in", c.in},
                        {"out", c.out ? Json(*c.out) : Json()},
                        {"sequence", c.sequence},
                        {"title", c.title},
                        {"notes", c.notes}});
    }
    // An open cue has null for its end, as written above, so that an end at frame 0 remains
    // distinct from none.
    return {{"reel", spotting.reel()}, {"hits", hits}, {"cues", cues}};
}

// Collects and checks the hits and cues before the Spotting is built, so none is made from frames
// out of range.
Spotting readSpotting(const Json& j) {
    std::vector<SpotHit> hits;
    for (const Json& h : j.at("hits")) hits.push_back({integer<std::int64_t>(h.at("frame")), h.at("name").get<std::string>()});
    std::vector<Cue> cues;
    for (const Json& c : j.at("cues")) {
        Cue cue;
        cue.in = integer<std::int64_t>(c.at("in"));
        if (!c.at("out").is_null()) cue.out = integer<std::int64_t>(c.at("out"));
        cue.sequence = integer<int>(c.at("sequence"));
        cue.title = c.at("title").get<std::string>();
        cue.notes = c.at("notes").get<std::string>();
        cues.push_back(std::move(cue));
    }
    // Negative frames are allowed, unlike in distance(): -10 passes here.
    const auto isFrame = [](std::int64_t f) { return f > -kMostFrames && f < kMostFrames; };
    for (const SpotHit& h : hits) require(isFrame(h.frame), "a hit lies outside any video");
    for (const Cue& c : cues) require(isFrame(c.in) && (!c.out || isFrame(*c.out)), "a cue lies outside any video");
    return Spotting(integer<int>(j.at("reel")), std::move(hits), std::move(cues));
}

Json videoJson(const std::filesystem::path& file, const VideoMark& mark) {
    // Made an array explicitly so that a mark without frames is written as [] and not as null.
    Json frames = Json::array();
    for (const Fingerprint& f : mark.firstFrames) frames.push_back(f.cells);
    return {{"path", file.string()}, {"size", mark.size}, {"modifiedNs", mark.modifiedNs}, {"firstFrames", frames}};
}

// Takes no notice of the path stored in the same object; parseSession hands that to readJob.
VideoMark readVideoMark(const Json& j) {
    VideoMark mark;
    mark.size = integer<std::int64_t>(j.at("size"));
    mark.modifiedNs = integer<std::int64_t>(j.at("modifiedNs"));
    for (const Json& f : j.at("firstFrames")) {
        Fingerprint print;
        print.cells = integers<std::uint16_t, Fingerprint::kCells>(f);
        mark.firstFrames.push_back(print);
    }
    return mark;
}

// An entry is a bare triple of frame, tick and manual flag, such as [48, true, false], so its
// order is part of the format and readCuts relies on it.
Json cutsJson(const CutList::Edits& edits) {
    Json entries = Json::array();
    for (const CutList::Entry& e : edits.entries) entries.push_back({e.frame, e.ticked, e.manual});
    return {{"threshold", edits.threshold}, {"entries", entries}, {"unticked", edits.unticked}, {"removed", edits.removed}};
}

// Checks only the shape of the edits. Whether they fit the scan's cuts is decided later by
// CutList::restore, and openSession refuses the session when they do not.
CutList::Edits readCuts(const Json& j) {
    CutList::Edits edits;
    edits.threshold = integer<std::int32_t>(j.at("threshold"));
    for (const Json& e : j.at("entries")) {
        require(e.is_array() && e.size() == 3, "a cut is not a frame, a tick and a kind");
        edits.entries.push_back({e[0].get<std::int64_t>(), e[1].get<bool>(), e[2].get<bool>()});
    }
    edits.unticked = integerSet<std::int64_t>(j.at("unticked"));
    edits.removed = integerSet<std::int64_t>(j.at("removed"));
    return edits;
}

// The signal's arrays as the scan of the mode leaves them: one entry a frame of each that it
// fills, so that every frame the cut list derives a cut at has its time and values.
void checkSignal(const Session& s) {
    const ScanResult& scan = s.scan;
    const ScanSignal& sig = scan.signal;
    require(scan.examined >= 0 && scan.examined < kMostFrames && scan.expected >= 0 && scan.expected < kMostFrames,
            "the scan's frame counts are not counts");
    // Cast only after the count has been found non-negative; -1 would otherwise become a huge
    // size.
    const auto frames = static_cast<std::size_t>(scan.examined);
    // Only the arrays the mode depends on are tied to the frame count: with 240 frames examined, a
    // frame comparison needs 240 averages and 240 times. Key frames have no entry per frame, so
    // for them only the interval is tested here.
    switch (s.job.mode) {
        case ScanMode::CompareFrames:
            require(sig.averages.size() == frames && sig.times.size() == frames, "the signal does not cover the frames examined");
            break;
        case ScanMode::DetectShots:
            require(sig.shots.size() == frames && sig.times.size() == frames, "the signal does not cover the frames examined");
            require(sig.minShotFrames >= 1 && sig.minShotFrames <= 1000, "the shortest shot is not one");
            break;
        case ScanMode::SeekKeyFrames:
            require(sig.keyFrameInterval >= 0, "the key frames' interval is not one");
            break;
    }
    const auto isTime = [](std::int64_t t) { return t >= 0 && t < kMostTime; };
    require(std::all_of(sig.times.begin(), sig.times.end(), isTime), "the signal's times are not times");
    // The frame may equal the number examined, so after 240 frames a cut at 240 passes and one at
    // 241 does not. The key frames below follow the same limit.
    for (const Cut& c : scan.cuts) require(c.frame >= 0 && c.frame <= scan.examined && isTime(c.time), "the scan's cuts lie outside it");
    for (std::int64_t k : sig.keyFrames) require(k >= 0 && k <= scan.examined, "the key frames lie outside the scan");
}

}  // namespace

// The extension is appended to the name as text, so a dot in it survives: "reel.1" gives
// "reel.1.kestrin", where replacing the extension would lose the ".1".
std::filesystem::path sessionFileOf(const std::filesystem::path& folder, const std::string& baseName) {
    return folder / (baseName + ".kestrin");
}

std::filesystem::path signalFileOf(const std::filesystem::path& sessionFile) {
    std::filesystem::path signal = sessionFile;
    // += extends the file name itself, where / would add a folder level: "reel.kestrin" becomes
    // "reel.kestrin-signal" beside it.
    signal += "-signal";
    return signal;
}

std::vector<std::uint8_t> signalFileBytes(const ScanResult& scan) { return Json::to_cbor(signalJson(scan)); }

// Has to be taken from the very bytes that are written, as sessionChanged does, since parseSession
// compares it with a stamp of the bytes it reads back.
SignalStamp stampOf(const std::vector<std::uint8_t>& signal) { return {signal.size(), checksum(signal)}; }

std::string sessionFileText(const Session& s) {
    Json j;
    // Set first because the ordered JSON type keeps the order of insertion, which puts the format
    // mark at the top of the file.
    j[kFormatKey] = kFormat;
    j["video"] = videoJson(s.job.scan.videoFile, s.video);
    Json fields = Json::array();
    for (const Timecode& tc : s.fields) fields.push_back(timecodeJson(tc));
    j["fields"] = fields;
    j["job"] = jobJson(s.job);
    j["scan"] = {{"examined", s.scan.examined},
                 {"expected", s.scan.expected},
                 {"endedEarly", s.scan.endedEarly},
                 {"signal", {{"bytes", s.signal.bytes}, {"checksum", s.signal.checksum}}}};
    j["cuts"] = cutsJson(s.edits);
    j["important"] = s.important;
    j["splits"] = s.splits;
    j["tempo"] = tempoJson(s.tempo);
    j["spotting"] = spottingJson(s.spotting);
    // The export choice is stored twice: the job keeps the one it was run with, and this one is
    // the controller's current choice, which may have changed since.
    j["exports"] = exportsJson(s.exports);
    return j.dump(1) + "\n";
}

Result<Session> parseSession(std::string_view text, const std::vector<std::uint8_t>& signal) {
    // The last argument turns exceptions off, so broken text yields a discarded value, tested on
    // the next line, outside the try block.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Error{ErrorKind::Malformed, "it is not a session file, or it is cut short"};
    try {
        require(j.contains(kFormatKey), "it is not a session file");
        // Settled before any other part is read, so a file in another format gets this message and
        // not a complaint about some missing part.
        require(j.at(kFormatKey).is_number_integer() && j.at(kFormatKey).get<std::int64_t>() == kFormat, "it was written by another version of the program");
        Session s;
        const Json& video = j.at("video");
        s.video = readVideoMark(video);
        s.job = readJob(j.at("job"), video.at("path").get<std::string>());
        const Json& fields = j.at("fields");
        require(fields.is_array() && fields.size() == s.fields.size(), "it does not hold the four timecodes");
        for (std::size_t i = 0; i < s.fields.size(); ++i) s.fields[i] = readTimecode(fields[i], s.job.rateRow);
        const Json& scan = j.at("scan");
        s.scan.examined = integer<std::int64_t>(scan.at("examined"));
        s.scan.expected = integer<std::int64_t>(scan.at("expected"));
        s.scan.endedEarly = scan.at("endedEarly").get<bool>();
        const Json& kept = scan.at("signal");
        s.signal = {integer<std::uint64_t>(kept.at("bytes")), kept.at("checksum").get<std::string>()};
        // Comes before the decoding, so bytes that do not match are never unpacked. No signal at
        // all arrives as an empty vector and fails here as well.
        require(s.signal == stampOf(signal), "its signal file is missing, damaged or of another session");
        // The first flag demands that the whole input is used up, so trailing bytes count as
        // damage; the second gives a discarded value in place of an exception.
        const Json packedSignal = Json::from_cbor(signal, true, false);
        require(!packedSignal.is_discarded(), "its signal file is damaged");
        readSignal(packedSignal, s.scan);
        // Needs the job's mode, the examined count and the unpacked arrays, so it can only run
        // after all three have been read.
        checkSignal(s);
        s.edits = readCuts(j.at("cuts"));
        s.important = integerSet<std::int64_t>(j.at("important"));
        s.splits = integerSet<std::int64_t>(j.at("splits"));
        s.tempo = readTempo(j.at("tempo"));
        s.spotting = readSpotting(j.at("spotting"));
        s.exports = readExports(j.at("exports"));
        return s;
    } catch (const Refusal& r) {
        return Error{ErrorKind::Malformed, r.what};
    } catch (const Json::exception&) {
        // A part missing or of the wrong kind: the library's words name its own internals.
        return Error{ErrorKind::Malformed, "a part of it is missing or not what it should be"};
    }
}

namespace {

// Asks for the size first, so an oversized file is refused without being loaded. A file that does
// not exist is told apart from one whose size cannot be read for another reason.
Result<std::vector<std::uint8_t>> readWhole(const std::filesystem::path& file, std::uintmax_t most) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return Error{ec == std::errc::no_such_file_or_directory ? ErrorKind::NotFound : ErrorKind::NotReadable, ec.message()};
    if (size > most) return Error{ErrorKind::TooLarge, "it is far larger than any session"};
    std::ifstream in(file, std::ios::binary);
    // The parentheses around the first iterator matter: without them the line would declare a
    // function and not a vector.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error{ErrorKind::NotReadable, "it cannot be read"};
    return bytes;
}

}  // namespace

Result<Session> readSessionFile(const std::filesystem::path& file) {
    const auto text = readWhole(file, kMostSessionBytes);
    if (!text) return text.error();
    // A missing or unreadable signal file is told by the checksum it does not match.
    auto signal = readWhole(signalFileOf(file), kMostSignalBytes);
    // Stands in for a signal that could not be read. It is a named variable so that it outlives
    // the call below, which takes the bytes by reference.
    const std::vector<std::uint8_t> none;
    return parseSession(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), signal ? *signal : none);
}

}  // namespace kestrin
