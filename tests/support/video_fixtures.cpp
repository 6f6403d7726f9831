#include "support/video_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace kestrin::test {

bool run(const std::string& command) {
    const int rc = std::system(command.c_str());
    EXPECT_EQ(rc, 0) << command;
    return rc == 0;
}

std::filesystem::path fixtureVideo(const std::string& fileName, const std::string& args) {
    const std::filesystem::path dir = KESTRIN_TEST_VIDEO_DIR;
    std::filesystem::create_directories(dir);
    const auto target = dir / fileName;
    if (std::filesystem::exists(target)) return target;
    // Made under a private name and renamed, so tests running side by side never see half a file.
    const auto partial = dir / (std::to_string(::getpid()) + "-" + fileName);
    const std::string format = target.extension() == ".mov" ? " -f mov" : "";
    if (!run("ffmpeg -v error -nostdin -y " + args + format + " '" + partial.string() + "'")) return target;
    std::filesystem::rename(partial, target);
    return target;
}

std::string shotsArgs(const std::vector<Shot>& shots, const std::string& size, const std::string& rate,
                      const std::string& filters) {
    std::string graph;
    std::string labels;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::string label = "[s" + std::to_string(i) + "]";
        graph += "color=c=" + shots[i].colour + ":s=" + size + ":r=" + rate + ",trim=end_frame=" +
                 std::to_string(shots[i].frames) + ",setpts=PTS-STARTPTS" + label + ";";
        labels += label;
    }
    graph += labels + "concat=n=" + std::to_string(shots.size()) + ":v=1:a=0,noise=alls=12:allf=t" + filters + "[v]";
    return "-filter_complex \"" + graph + "\" -map \"[v]\"";
}

std::vector<int> joins(const std::vector<Shot>& shots) {
    std::vector<int> out;
    int at = 0;
    for (std::size_t i = 0; i + 1 < shots.size(); ++i) out.push_back(at += shots[i].frames);
    return out;
}

std::string keyFramesAtJoins(const std::vector<Shot>& shots, int gop) {
    std::string expr;
    for (int j : joins(shots)) expr += (expr.empty() ? "" : "+") + std::string("eq(n,") + std::to_string(j) + ")";
    return "-g " + std::to_string(gop) + " -sc_threshold 0 -force_key_frames \"expr:" + expr + "\"";
}

}  // namespace kestrin::test
