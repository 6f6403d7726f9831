#include "support/video_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/shell.h"

namespace kestrin::test {

std::filesystem::path fixtureVideo(const std::string& fileName, const std::string& args) {
    const std::filesystem::path dir = KESTRIN_TEST_VIDEO_DIR;
    std::filesystem::create_directories(dir);
    const auto target = dir / fileName;
    // Beside each video, the arguments it was made from: the same name asked for with others
    // would otherwise give whichever test ran first its own file.
    const auto recipe = dir / (fileName + ".args");
    // A video kept without its recipe comes from before recipes were kept: made again.
    if (std::filesystem::exists(target) && std::filesystem::exists(recipe)) {
        EXPECT_EQ(readFile(recipe), args) << fileName << " is defined twice, with different arguments";
        return target;
    }
    // Made under a private name and renamed, so tests running side by side never see half a file.
    const auto partial = dir / (std::to_string(::getpid()) + "-" + fileName);
    const std::string format = target.extension() == ".mov" ? " -f mov" : "";
    if (!run("ffmpeg -v error -nostdin -y " + args + format + " " + shellQuote(partial.string()))) return target;
    { std::ofstream(dir / (std::to_string(::getpid()) + "-" + fileName + ".args"), std::ios::binary) << args; }
    std::filesystem::rename(dir / (std::to_string(::getpid()) + "-" + fileName + ".args"), recipe);
    std::filesystem::rename(partial, target);
    return target;
}

namespace {

std::string joinedShots(const std::vector<Shot>& shots, const std::string& size, const std::string& rate,
                        const std::string& after) {
    std::string graph;
    std::string labels;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::string label = "[s" + std::to_string(i) + "]";
        graph += "color=c=" + shots[i].colour + ":s=" + size + ":r=" + rate + ",trim=end_frame=" +
                 std::to_string(shots[i].frames) + ",setpts=PTS-STARTPTS" + label + ";";
        labels += label;
    }
    graph += labels + "concat=n=" + std::to_string(shots.size()) + ":v=1:a=0" + after + "[v]";
    return "-filter_complex \"" + graph + "\" -map \"[v]\"";
}

}  // namespace

std::string shotsArgs(const std::vector<Shot>& shots, const std::string& size, const std::string& rate,
                      const std::string& filters) {
    return joinedShots(shots, size, rate, ",noise=alls=12:allf=t" + filters);
}

std::string flatShotsArgs(const std::vector<Shot>& shots, const std::string& size, const std::string& rate) {
    return "-filter_threads 1 " + joinedShots(shots, size, rate, "");
}

std::vector<int> joins(const std::vector<Shot>& shots) {
    std::vector<int> out;
    int at = 0;
    for (std::size_t i = 0; i + 1 < shots.size(); ++i) out.push_back(at += shots[i].frames);
    return out;
}

std::string keyFramesForcedAtJoins(const std::vector<Shot>& shots) {
    std::string expr;
    for (int j : joins(shots)) expr += (expr.empty() ? "" : "+") + std::string("eq(n,") + std::to_string(j) + ")";
    return "-force_key_frames \"expr:" + expr + "\"";
}

std::string keyFramesAtJoins(const std::vector<Shot>& shots, int gop) {
    return "-g " + std::to_string(gop) + " -sc_threshold 0 " + keyFramesForcedAtJoins(shots);
}

}  // namespace kestrin::test
