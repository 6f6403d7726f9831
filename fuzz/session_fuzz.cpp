// A session file and its signal file as a damaged disk, an older program or a hand edit might
// leave them, opened on the real controller: refused with its reason, or opened into a review
// that takes edits and writes its marker file; never a crash.
//
// Input: the session's text, a NUL, then the signal file's bytes. The harness points the session
// at the seed video and a scratch folder, and stamps it with the signal given, so that the
// fuzzer reaches past the checks a random file fails at once.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "controller/root_controller.h"
#include "controller/session_file.h"
#include "controller/task_queue.h"
#include "fuzz_support.h"

namespace {

using kestrin::fuzz::require;

class QuietView : public kestrin::View {
public:
    void showRunning(bool) override {}
    void showSensitivityEnabled(bool) override {}
    void showSensitivity(const std::string&) override {}
    void showRate(std::size_t) override {}
    void showMode(kestrin::ScanMode) override {}
    void showTimecode(kestrin::TimecodeField, const kestrin::DisplayForm&) override {}
    void showTimecodeColour(kestrin::TimecodeField, kestrin::TextColour) override {}
    void showChoices(const std::optional<std::filesystem::path>&, const std::optional<std::filesystem::path>&) override {}
    void showProgress(double) override {}
    void showCutCount(std::int32_t) override {}
    void showConsole(const std::string&) override {}
};

void writeBytes(const std::filesystem::path& file, const char* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    out.close();
    require(out.good(), "writing an input file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrin::fuzz::silenceLog();
    const auto* text = reinterpret_cast<const char*>(data);
    std::size_t split = 0;
    while (split < size && text[split] != '\0') ++split;
    const std::vector<std::uint8_t> signal(data + std::min(size, split + 1), data + size);

    const auto& folder = kestrin::fuzz::processFolder();
    const auto out = folder / "out";
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    std::filesystem::create_directory(out);
    const auto session = folder / "take.kestrin";

    std::string sessionText(text, split);
    auto j = nlohmann::json::parse(sessionText, nullptr, false);
    if (!j.is_discarded() && j.is_object()) {
        if (j.contains("video") && j["video"].is_object()) j["video"]["path"] = KESTRIN_FUZZ_VIDEO;
        if (j.contains("job") && j["job"].is_object()) j["job"]["folder"] = out.string();
        if (j.contains("scan") && j["scan"].is_object()) {
            const kestrin::SignalStamp stamp = kestrin::stampOf(signal);
            j["scan"]["signal"] = {{"bytes", stamp.bytes}, {"checksum", stamp.checksum}};
        }
        sessionText = j.dump();
    }
    writeBytes(session, sessionText.data(), sessionText.size());
    writeBytes(kestrin::signalFileOf(session), reinterpret_cast<const char*>(signal.data()), signal.size());

    QuietView view;
    kestrin::TaskQueue queue;
    kestrin::RootController controller(view, queue);
    controller.viewDidLoad();
    using Opening = kestrin::RootController::SessionOpening;
    const Opening opened = controller.openSession(session, true);
    require(opened == Opening::Opened || opened == Opening::Refused, "a session opens or is refused");
    require((opened == Opening::Opened) == controller.review().has_value(), "an opened session is a review");
    if (opened != Opening::Opened) {
        require(controller.phase() == kestrin::Phase::Idle, "a refused session leaves the controller idle");
        return 0;
    }
    const kestrin::CutList& cuts = controller.review()->cuts();
    for (const auto& e : cuts.entries()) require(e.frame >= 0 && e.frame < cuts.frameCount(), "cuts inside the stretch");
    controller.reviewTicked(0, false);
    controller.reviewNudged(0, 1);
    controller.reviewImportantToggled(0);
    controller.reviewCutAdded(cuts.frameCount() / 2);
    controller.reviewWritePressed();
    require(controller.phase() == kestrin::Phase::Idle || controller.phase() == kestrin::Phase::Reviewing,
            "a write ends the review or keeps it");
    return 0;
}
