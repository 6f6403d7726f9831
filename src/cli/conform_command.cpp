#include "cli/conform_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/compare_command.h"
#include "controller/root_controller.h"

namespace kestrin::cli {
namespace {

struct ParsedConform {
    ParsedCompare compare;
    std::optional<std::string> midi;
    bool dropRemoved = false;
};

// The options of its own taken out; the rest are the comparison's.
ParsedConform parse(const std::vector<std::string>& args) {
    ParsedConform p;
    std::vector<std::string> rest;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (a == "--drop-removed") {
            p.dropRemoved = true;
        } else if (a == "--midi") {
            if (i + 1 >= args.size()) error = "--midi needs a value";
            else p.midi = args[++i];
        } else if (a.rfind("--midi=", 0) == 0) {
            p.midi = a.substr(7);
        } else {
            rest.push_back(a);
        }
    }
    p.compare = parseCompare(rest);
    if (p.compare.action == ParsedCompare::Action::Run) {
        if (!error.empty()) {
            p.compare.action = ParsedCompare::Action::UsageError;
            p.compare.error = error;
        } else if (!p.midi) {
            p.compare.action = ParsedCompare::Action::UsageError;
            p.compare.error = "--midi is missing";
        }
    }
    return p;
}

std::filesystem::path absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? std::filesystem::path(path) : p.lexically_normal();
}

}  // namespace

std::string conformUsageText() {
    return "usage: kestrin-cli conform OLD NEW --midi CUE.mid --folder DIR --name NAME [options]\n"
           "\n"
           "Compares NEW with OLD, an earlier version of the same picture, as \"compare\" does, and\n"
           "writes CUE.mid, a MIDI file written against OLD on the same session clock, re-timed to\n"
           "NEW as DIR/NAME.mid: every event on the same picture, the tempo map cut and joined\n"
           "with it, the events of removed picture on a track \"removed\", a marker at every\n"
           "removed and inserted stretch, notes running into a change point cut there.\n"
           "\n"
           "  --midi CUE.mid      the MIDI file to conform (format 0 or 1, any division)\n"
           "  --drop-removed      leave out the events of removed picture\n"
           "  --folder DIR, --name NAME, --rate, --session TC, --video-start TC|file\n"
           "                      as for \"kestrin-cli compare\"\n"
           "  --help\n"
           "\n"
           "Exit status: 0 the file written, 1 refused, failed or aborted, 2 usage error.\n";
}

int conformCommand(const std::vector<std::string>& args) {
    const ParsedConform parsed = parse(args);
    switch (parsed.compare.action) {
        case ParsedCompare::Action::Help:
            std::fputs(conformUsageText().c_str(), stdout);
            return 0;
        case ParsedCompare::Action::UsageError: {
            std::string error = parsed.compare.error;
            if (error.rfind("compare takes", 0) == 0) error = "conform takes two videos, the earlier version first";
            std::fprintf(stderr, "kestrin-cli conform: %s\n\n%s", error.c_str(), conformUsageText().c_str());
            return 2;
        }
        case ParsedCompare::Action::Run:
            break;
    }
    const std::filesystem::path cue = absolute(*parsed.midi);
    const bool drop = parsed.dropRemoved;
    return runCompare(parsed.compare.options, [&](RootController& c, const std::filesystem::path& old) { c.conformMidiFile(old, cue, drop); });
}

}  // namespace kestrin::cli
