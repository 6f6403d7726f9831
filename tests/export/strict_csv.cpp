/*
 * Parses CSV text in one forward pass, with a Cursor that holds the only reading position. The
 * outer loop takes one record per turn, the inner one a field and then its comma or CR LF. The
 * first fault sets the error and returns at once, with the records before it still in the result,
 * so a caller has to look at the error first.
 */
#include "export/strict_csv.h"

namespace kestrin::test {
namespace {

struct Cursor {
    std::string_view text;
    std::size_t at = 0;
    bool done() const { return at >= text.size(); }
    // Valid only while done() is false; callers test that first.
    char peek() const { return text[at]; }
    bool lineEndHere() const { return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n'; }
};

std::string where(const Cursor& c) { return " at byte " + std::to_string(c.at); }

}  // namespace

CsvReading readCsvStrictly(std::string_view text) {
    CsvReading out;
    Cursor c{text};
    if (text.empty()) {
        out.error = "no header";
        return out;
    }
    while (!c.done()) {
        std::vector<std::string> record;
        for (;;) {
            std::string field;
            if (!c.done() && c.peek() == '"') {
                ++c.at;
                for (;;) {
                    if (c.done()) {
                        out.error = "quoted field never closed";
                        return out;
                    }
                    if (c.peek() == '"') {
                        // A doubled quote stands for one character of the field, so "a""b" yields
                        // a"b; a single one closes the field.
                        if (c.at + 1 < text.size() && text[c.at + 1] == '"') {
                            field.push_back('"');
                            c.at += 2;
                            continue;
                        }
                        ++c.at;
                        break;
                    }
                    field.push_back(c.peek());
                    ++c.at;
                }
                // Reaching the end of the text passes here, so that the missing CR LF is reported
                // below.
                if (!c.done() && c.peek() != ',' && !c.lineEndHere()) {
                    out.error = "text after a closing quote" + where(c);
                    return out;
                }
            } else {
                // A CR followed by LF stops the field, but either one alone is an error.
                while (!c.done() && c.peek() != ',' && !c.lineEndHere()) {
                    if (c.peek() == '"' || c.peek() == '\r' || c.peek() == '\n') {
                        out.error = "quote, CR or LF in an unquoted field" + where(c);
                        return out;
                    }
                    field.push_back(c.peek());
                    ++c.at;
                }
            }
            record.push_back(std::move(field));
            if (c.done()) {
                out.error = "last record does not end in CR LF";
                return out;
            }
            if (c.peek() == ',') {
                ++c.at;
                // The next turn always reads a field, so a comma right before CR LF adds an empty
                // one.
                continue;
            }
            c.at += 2;  // CR LF
            break;
        }
        // The first record has nothing to compare with and sets the width for the rest.
        if (!out.records.empty() && record.size() != out.records.front().size()) {
            out.error = "record " + std::to_string(out.records.size() + 1) + " has " + std::to_string(record.size()) +
                        " fields, the header " + std::to_string(out.records.front().size());
            return out;
        }
        out.records.push_back(std::move(record));
    }
    return out;
}

}  // namespace kestrin::test
