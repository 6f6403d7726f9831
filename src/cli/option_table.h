#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrin::cli {

// One option of a command: how it is written, what it takes, its lines in the usage text and
// what it does with its value. A command's options are a table of these; the parser and the
// usage text both read the table, so an option's help and its mistakes are written once.
struct Option {
    std::string name;      // "--folder"
    std::string alias;     // another spelling ("-h"); empty: none
    std::string argument;  // what the value is called in the usage ("DIR"); empty: takes no value
    std::string help;      // the usage's lines for it; each "\n" starts a line under the first
    // Takes the value (empty for an option without one) into the command's options: the mistake,
    // or an empty string.
    std::function<std::string(const std::string& value)> parse;
    bool endsParsing = false;  // --help, --version: acted on at once, whatever else is given
};

using OptionTable = std::vector<Option>;

struct ParsedWords {
    std::vector<std::string> positional;  // the words that are not options, in order
    std::set<std::string> given;          // the names of the options given
    std::string ended;                    // the name of the option that ended the parsing; empty: none
    std::string error;                    // a usage mistake; empty: none
};

// Reads `args` against `table`: "--name value", "--name=value", switches, "--" (every word
// after it is positional). Stops at the first mistake.
ParsedWords parseWords(const OptionTable& table, const std::vector<std::string>& args);

// The options' part of a usage text, a line (or more) each, in the table's order.
std::string optionsHelp(const OptionTable& table);

// "--folder is missing" for the first of `required` not given; empty when all are.
std::string firstMissing(const ParsedWords& words, const std::vector<std::string>& required);

}  // namespace kestrin::cli
