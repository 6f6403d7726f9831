#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A PDF read back by poppler's tools, which share nothing with the writer.
namespace kestrin::test {

struct PdfReading {
    std::string error;               // empty when it was read
    std::vector<std::string> pages;  // pdftotext -layout, page by page
    int pageCount = 0;               // as pdfinfo counts them
};

PdfReading readPdf(const std::filesystem::path& file);

// A row of a printed list as the text of its page shows it: number, in, out, length, then the
// rest of the line (the title).
struct ListedRow {
    std::string number, in, out, length, title;
    std::size_t page = 0;  // from 1
};

// Every row whose line begins with a number matching `numberPattern` (a regular expression).
// A row without an out and a length has them empty.
std::vector<ListedRow> listedRows(const PdfReading& pdf, const std::string& numberPattern);

}  // namespace kestrin::test
