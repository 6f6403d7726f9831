#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "tempo/tempo_choice.h"

namespace kestrin::cli {

// The tempo finder's options, shared by `kestrin-cli tempo` and a run's --write-tempo.
struct TempoOptions {
    TempoChoice choice;               // the search's terms, the sections, the important markers
    bool writeTempo = false;          // --write-tempo given
    std::vector<std::size_t> splits;  // --split: markers (0-based) that begin a section
};

enum class TempoOptionUse { Run, Search };

// Takes the option at args[i] with its value ("--key value" or "--key=value") when it is a
// tempo option for `use`, advancing i past it: true when taken, with `error` set when its value
// is wrong.
bool takeTempoOption(const std::vector<std::string>& args, std::size_t& i, TempoOptionUse use, TempoOptions& out,
                     std::string& error);

std::string tempoUsageText(TempoOptionUse use);

// The same options as rows of a command's option table.
OptionTable tempoOptionTable(TempoOptionUse use, TempoOptions& out);

}  // namespace kestrin::cli
