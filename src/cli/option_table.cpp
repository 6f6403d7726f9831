/*
 * Turns a command's words into option values and positional words, and lays the same table out as
 * aligned help text. parseWords looks each word up, hands the value to the option's own parse
 * function and returns early on a mistake or on an option that ends the parsing. It records the
 * names it met, and firstMissing checks those afterwards for required options.
 */
#include "cli/option_table.h"

namespace kestrin::cli {
namespace {

// Where every option's help starts; a longer name and argument put it on the next line.
constexpr std::size_t kHelpColumn = 22;

const Option* find(const OptionTable& table, const std::string& word) {
    for (const Option& o : table) {
        if (word == o.name || (!o.alias.empty() && word == o.alias)) return &o;
    }
    return nullptr;
}

}  // namespace

ParsedWords parseWords(const OptionTable& table, const std::vector<std::string>& args) {
    ParsedWords out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded) {
            out.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Only a word starting with "--" is split, at its first '=': "--name=a=b" gives the key
        // "--name" and the value "a=b". Otherwise eq is npos and the key is the whole word.
        const std::size_t eq = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        const std::string key = word.substr(0, eq);
        const Option* option = find(table, key);
        if (!option) {
            if (word.rfind("--", 0) == 0) {
                out.error = "unknown option " + key;
                return out;
            }
            // A single-dash word that matches nothing in the table, such as "-x", lands here too.
            out.positional.push_back(word);
            continue;
        }
        std::string value;
        if (option->argument.empty()) {
            if (eq != std::string::npos) {
                out.error = option->name + " takes no value";
                return out;
            }
        } else if (eq != std::string::npos) {
            value = word.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            out.error = option->name + " needs a value";
            return out;
        }
        // Tested before the option is recorded or parsed, so neither happens for it; a mistake in
        // an earlier word has already returned.
        if (option->endsParsing) {
            out.ended = option->name;
            return out;
        }
        // Stores the table's name rather than the word typed, so an alias satisfies firstMissing
        // too.
        out.given.insert(option->name);
        if (option->parse) out.error = option->parse(value);
        if (!out.error.empty()) return out;
    }
    return out;
}

std::string optionsHelp(const OptionTable& table) {
    std::string out;
    for (const Option& o : table) {
        std::string left = "  " + o.name;
        if (!o.alias.empty()) left += ", " + o.alias;
        if (!o.argument.empty()) left += " " + o.argument;
        out += left;
        if (o.help.empty()) {
            out += "\n";
            continue;
        }
        // "  --folder DIR" is 14 characters and gets 8 spaces; at exactly 22 no gap would be left,
        // so the help moves down a line.
        if (left.size() < kHelpColumn) {
            out += std::string(kHelpColumn - left.size(), ' ');
        } else {
            out += "\n" + std::string(kHelpColumn, ' ');
        }
        for (char c : o.help) {
            out += c;
            if (c == '\n') out += std::string(kHelpColumn, ' ');
        }
        out += "\n";
    }
    return out;
}

std::string firstMissing(const ParsedWords& words, const std::vector<std::string>& required) {
    for (const std::string& name : required) {
        if (!words.given.contains(name)) return name + " is missing";
    }
    return {};
}

}  // namespace kestrin::cli
