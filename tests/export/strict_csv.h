#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrin::test {

// A reader that takes RFC 4180 at its word: every record, the last one too, ends in CR LF; a
// field is either free of commas, quotes, CR and LF, or wholly quoted with its quotes doubled;
// every record has as many fields as the first. Anything else is an error, never a guess.
struct CsvReading {
    std::vector<std::vector<std::string>> records;
    std::string error;  // empty when the text is well formed
};

CsvReading readCsvStrictly(std::string_view text);

}  // namespace kestrin::test
