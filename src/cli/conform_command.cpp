/*
 * Builds the conform command on top of compare. Its own options are added to the shared table,
 * compare's parser fills both sets, and compare's runner does the setup, the waiting and the exit
 * status. What differs is the call that starts the work on the controller, which also gets the
 * MIDI file and the choice about removed events.
 */
#include "cli/conform_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/common_options.h"
#include "cli/compare_command.h"
#include "controller/root_controller.h"

namespace kestrin::cli {
namespace {

// Filled through references held by the option table, so it has to live until parsing is over.
struct ConformOptions {
    std::string midi;
    bool dropRemoved = false;
};

// What a conform takes beyond the comparison's options.
OptionTable conformOptions(ConformOptions& o) {
    // Neither function refuses a value; both return the empty string that means success. The empty
    // argument name marks the second as a plain switch.
    return {
        Option{"--midi", "", "CUE.mid", "the MIDI file to conform (format 0 or 1, any division)",
               [&o](const std::string& v) {
                   o.midi = v;
                   return std::string();
               }},
        Option{"--drop-removed", "", "", "leave out the events of removed picture",
               [&o](const std::string&) {
                   o.dropRemoved = true;
                   return std::string();
               }},
    };
}

}  // namespace

std::string conformUsageText() {
    // These two only give the table something to refer to while the help is laid out; nothing is
    // parsed into them.
    CompareOptions unused;
    ConformOptions own;
    OptionTable table = compareOptions(unused);
    const OptionTable more = conformOptions(own);
    // Inserted before the last entry, just as the parser does, so --help closes the list here too.
    table.insert(table.end() - 1, more.begin(), more.end());
    return "usage: kestrin-cli conform OLD NEW --midi CUE.mid --folder DIR --name NAME [options]\n"
           "\n"
           "Compares NEW with OLD, an earlier version of the same picture, as \"compare\" does, and\n"
           "writes CUE.mid, a MIDI file written against OLD on the same session clock, re-timed to\n"
           "NEW as DIR/NAME.mid: every event on the same picture, the tempo map cut and joined\n"
           "with it, the events of removed picture on a track \"removed\", a marker at every\n"
           "removed and inserted stretch, notes running into a change point cut there.\n"
           "\n" +
           optionsHelp(table) +
           "\n"
           "Exit status: 0 the file written, 1 refused, failed or aborted, 2 usage error,\n"
           "130 interrupted before the comparison was accepted.\n";
}

int conformCommand(const std::vector<std::string>& args) {
    ConformOptions own;
    // `own` is filled during this call through the table's references. --midi becomes required
    // alongside --folder and --name, while --drop-removed stays optional.
    const ParsedCompare parsed = parseCompare(args, conformOptions(own), {"--midi"});
    switch (parsed.action) {
        case ParsedCompare::Action::Help:
            std::fputs(conformUsageText().c_str(), stdout);
            return 0;
        // The braces are needed: without them the jump to the next case would cross the
        // initialization of `error`, which does not compile.
        case ParsedCompare::Action::UsageError: {
            std::string error = parsed.error;
            // The shared parser words its complaint about the number of videos for compare. It is
            // recognized by its opening words, so a change to that message has to be matched here,
            // or users of conform would read "compare takes two videos".
            if (error.rfind("compare takes", 0) == 0) error = "conform takes two videos, the earlier version first";
            std::fprintf(stderr, "kestrin-cli conform: %s\n\n%s", error.c_str(), conformUsageText().c_str());
            return 2;
        }
        case ParsedCompare::Action::Run:
            break;
    }
    const std::filesystem::path cue = absolutePath(own.midi);
    const bool drop = own.dropRemoved;
    // Capturing by reference works because runCompare calls the function before it returns, while
    // `cue` and `drop` still exist.
    return runCompare(parsed.options,
                      [&](RootController& c, const std::filesystem::path& old) { c.conformMidiFile(old, cue, drop); });
}

}  // namespace kestrin::cli
