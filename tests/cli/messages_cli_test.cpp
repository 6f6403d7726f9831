// The command line's words for what the window says with its fields: each refusal keeps the
// window's line and adds one that names the option, its value and the fix; counts are
// pluralised; every JSON line carries every key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

using namespace test;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string withoutLineFeed(std::string s) {
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

std::set<std::string> keysOf(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

const std::set<std::string> kJsonKeys = {"video",      "videoUrl",       "rate", "outcome",       "message",
                                         "files",      "fileUrls",       "cuts", "framesScanned", "framesExpected",
                                         "notWritten", "notWrittenUrls"};

// A file URL's path, its %XX turned back into bytes.
std::string pathOfUrl(const std::string& url) {
    const std::string scheme = "file://";
    EXPECT_EQ(url.rfind(scheme, 0), 0u) << url;
    std::string out;
    for (std::size_t at = scheme.size(); at < url.size(); ++at) {
        if (url[at] == '%' && at + 2 < url.size()) {
            out += static_cast<char>(std::stoi(url.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            out += url[at];
        }
    }
    return out;
}

TEST(CommandLineMessages, RefusalsNameTheOptionAndTheFix) {
    TempDir dir, scratch;
    const std::string folder = dir.path().string();
    const std::string shots25 = videos::shots(videos::kShots25).string();
    const std::string shots2997 = videos::shots(videos::kShots2997).string();
    const std::string missing = (dir / "reel 9.mov").string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string first, second;
    };
    const Case cases[] = {
        {"a session label drop-frame skips",
         {shots2997, "--folder", folder, "--session", "00:59:00:00"},
         msg::kIllegalTimecodes,
         "--session 00:59:00:00 is not a label at 29.97 DF"},
        {"a frame past the rate, typed as digits",
         {shots25, "--folder", folder, "--video-start", "1000025"},
         msg::kIllegalTimecodes,
         "--video-start 1000025 is not a label at 25 fps"},
        {"a video that is not there", {missing, "--folder", folder}, msg::kNoVideo, "no such file: " + missing},
        {"a pre-roll before the session start",
         {shots25, "--folder", folder, "--session", "01:00:00:00", "--video-start", "00:59:58:00", "--start",
          "01:00:00:00"},
         msg::kVideoBeforeSession,
         "--video-start 00:59:58:00 is before --session 01:00:00:00: give --session 00:59:58:00 or earlier, or a "
         "later --video-start"},
        {"a scan start before the video",
         {shots25, "--folder", folder, "--video-start", "01:00:00:00", "--start", "00:59:00:00"},
         msg::kStartBeforeVideo,
         "--start 00:59:00:00 is before --video-start 01:00:00:00: give --start 01:00:00:00 or later"},
        {"a scan end before its start",
         {shots25, "--folder", folder, "--start", "00:00:02:00", "--end", "00:00:01:00"},
         msg::kEndNotAfterStart,
         "--end 00:00:01:00 is not after --start 00:00:02:00: give a later --end"},
        {"an earlier version that is not there",
         {"compare", missing, shots25, "--folder", folder, "--name", "x"},
         msg::kEarlierVersionUnreadable,
         "no such file: " + missing},
        {"a comparison's session label drop-frame skips",
         {"compare", shots2997, shots2997, "--folder", folder, "--name", "x", "--session", "00:59:00:00"},
         msg::kIllegalTimecodes,
         "--session 00:59:00:00 is not a label at 29.97 DF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = runCli(c.args, scratch);
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        // The console ends with the window's message, once; the option's line follows it on
        // standard error.
        const auto out = linesOf(r.out);
        ASSERT_FALSE(out.empty()) << r.out;
        EXPECT_EQ(out.back(), withoutLineFeed(c.first)) << r.out;
        EXPECT_EQ(std::count(out.begin(), out.end(), withoutLineFeed(c.first)), 1) << r.out;
        EXPECT_EQ(r.err, c.second + "\n");
        if (c.args[0] == "compare") continue;
        std::vector<std::string> json = c.args;
        json.push_back("--json");
        const CliResult j = runCli(json, scratch);
        // There the console is on standard error too: the two lines in their order.
        EXPECT_NE(j.err.find(c.first + c.second + "\n"), std::string::npos) << j.err;
        const auto line = nlohmann::json::parse(j.out);
        EXPECT_EQ(line["outcome"], "refused");
        EXPECT_EQ(line["message"], withoutLineFeed(c.first) + " " + c.second);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A refused run, one not there and one written in one call: every line has every key, null
// where the run has no value; the summary says "1 cut", not "1 cuts".
TEST(CommandLineMessages, EveryJsonKeyOnEveryLineAndOneCut) {
    TempDir dir, scratch;
    const std::string video = videos::shots(videos::kShots25).string();
    const std::string missing = (dir / "gone.mp4").string();
    // From frame 60, after the last join: the first frame scanned is the only cut.
    const std::vector<std::string> args = {video, missing, "--folder", (dir / "out").string(),
                                           "--name", "{stem}", "--start", "00:00:02:10"};
    std::filesystem::create_directory(dir / "out");
    std::vector<std::string> json = args;
    json.push_back("--json");
    const CliResult j = runCli(json, scratch);
    EXPECT_EQ(j.exit, 1) << j.err;
    const auto out = linesOf(j.out);
    ASSERT_EQ(out.size(), 2u) << j.out;
    const auto written = nlohmann::json::parse(out[0]), refused = nlohmann::json::parse(out[1]);
    EXPECT_EQ(keysOf(written), kJsonKeys) << written;
    EXPECT_EQ(keysOf(refused), kJsonKeys) << refused;
    EXPECT_EQ(written["outcome"], "written");
    EXPECT_EQ(written["cuts"].size(), 1u);
    EXPECT_EQ(refused["outcome"], "refused");
    EXPECT_TRUE(refused["framesScanned"].is_null()) << refused;
    EXPECT_TRUE(refused["framesExpected"].is_null()) << refused;

    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directory(dir / "out");
    const CliResult r = runCli(args, scratch);
    const auto summary = linesOf(r.out);
    ASSERT_GE(summary.size(), 2u);
    EXPECT_EQ(summary[summary.size() - 2], video + ": written " + (dir / "out" / std::filesystem::path(video).stem()).string() + ".mid, 1 cut");
    EXPECT_EQ(summary.back(), missing + ": refused: No Video has been selected. no such file: " + missing);
}

// Paths are bytes: a video, a folder and a name that are not UTF-8 give valid JSON lines, alone
// and in a batch, whose URLs give back the exact bytes of the files written.
TEST(CommandLineMessages, PathsThatAreNotUtf8GiveJsonThatNamesTheFiles) {
    TempDir dir, scratch;
    const std::filesystem::path folder = dir / "f\xF6lder";  // Latin-1, as an old share names it
    std::filesystem::create_directory(folder);
    const std::filesystem::path video = dir / "caf\xE9.mp4";
    std::filesystem::copy_file(videos::shots(videos::kShots25), video);
    const std::filesystem::path gone = dir / "\xFF\xFEgone.mp4";
    const std::string name = "n\xE4me-{stem}";
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "alone");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        std::vector<std::string> args = {video.string()};
        if (batch) args.push_back(gone.string());
        args.insert(args.end(), {"--folder", folder.string(), "--name", name, "--json"});
        const CliResult r = runCli(args, scratch);
        EXPECT_EQ(r.exit, batch ? 1 : 0) << r.err;
        const auto out = linesOf(r.out);
        ASSERT_EQ(out.size(), batch ? 2u : 1u) << r.out;
        const auto written = nlohmann::json::parse(out[0]);
        EXPECT_EQ(keysOf(written), kJsonKeys);
        EXPECT_EQ(written["outcome"], "written");
        EXPECT_EQ(pathOfUrl(written["videoUrl"]), video.string());
        EXPECT_EQ(written["video"], (dir / "caf\uFFFD.mp4").string());
        ASSERT_EQ(written["fileUrls"].size(), 1u);
        const std::filesystem::path file = pathOfUrl(written["fileUrls"][0]);
        EXPECT_EQ(file, folder / "n\xE4me-caf\xE9.mid");
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(written["files"][0], (dir / "f\uFFFDlder/n\uFFFDme-caf\uFFFD.mid").string());
        if (!batch) continue;
        const auto refused = nlohmann::json::parse(out[1]);
        EXPECT_EQ(keysOf(refused), kJsonKeys);
        EXPECT_EQ(refused["outcome"], "refused");
        EXPECT_EQ(pathOfUrl(refused["videoUrl"]), gone.string());
        EXPECT_EQ(refused["message"], "No Video has been selected. no such file: " + (dir / "\uFFFD\uFFFDgone.mp4").string());
    }
}

// Each byte sequence that is not UTF-8 becomes one U+FFFD per maximal subpart in the text and
// stays exact in the URL; valid sequences of every length stay as they are.
TEST(CommandLineMessages, EveryKindOfBadSequenceGivesValidJson) {
    TempDir dir, scratch;
    const std::pair<std::string, std::string> names[] = {
        {"\xC0\xAF", "\uFFFD\uFFFD"},                  // an overlong "/": no lead byte at all
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},          // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xE2\x82", "\uFFFD"},                       // a sequence cut short
        {"\xF0\x9F\x8E\xAC \xC3\xA9 \xE2\x82\xAC", "\U0001F3AC \u00E9 \u20AC"},  // valid, kept
        {"\x80\xBF", "\uFFFD\uFFFD"},                  // continuation bytes alone
    };
    std::vector<std::string> args;
    for (const auto& [bytes, text] : names) args.push_back((dir / (bytes + ".mp4")).string());
    args.insert(args.end(), {"--folder", dir.path().string(), "--json"});
    const CliResult r = runCli(args, scratch);
    const auto out = linesOf(r.out);
    ASSERT_EQ(out.size(), std::size(names)) << r.out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        const auto line = nlohmann::json::parse(out[i]);
        EXPECT_EQ(line["video"], (dir / (names[i].second + ".mp4")).string());
        EXPECT_EQ(pathOfUrl(line["videoUrl"]), (dir / (names[i].first + ".mp4")).string());
    }
}

}  // namespace
}  // namespace kestrin
