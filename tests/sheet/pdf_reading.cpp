/*
 * Reads a PDF back as text by running poppler's command-line tools. readPdf collects the text page
 * by page and the page count. listedRows then picks the table rows out of those pages, so a
 * reading that carries an error gives no rows.
 */
#include "sheet/pdf_reading.h"

#include <regex>
#include <sstream>

#include "support/shell.h"

namespace kestrin::test {

PdfReading readPdf(const std::filesystem::path& file) {
    PdfReading pdf;
    const CommandOutput text = capture("pdftotext -layout " + shellQuote(file.string()) + " - 2>/dev/null");
    const CommandOutput info = capture("pdfinfo " + shellQuote(file.string()) + " 2>&1");
    if (text.status != 0 || info.status != 0) {
        pdf.error = "poppler could not read " + file.string() + ": " + info.text;
        return pdf;
    }
    std::smatch pages;
    if (std::regex_search(info.text, pages, std::regex(R"(Pages:\s+(\d+))"))) pdf.pageCount = std::stoi(pages[1]);
    // Pages end with a form feed.
    std::string page;
    for (const char c : text.text) {
        if (c == '\f') {
            pdf.pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    // Text after the last form feed is a page only if it holds more than spaces and newlines.
    if (!page.empty() && page.find_first_not_of(" \n") != std::string::npos) pdf.pages.push_back(page);
    return pdf;
}

std::vector<ListedRow> listedRows(const PdfReading& pdf, const std::string& numberPattern) {
    const std::string tc = R"((\d\d:\d\d:\d\d[:;]\d\d))";
    // The groups are read by position, so a capturing group inside numberPattern would shift in,
    // out and the rest.
    const std::regex whole("^\\s*(" + numberPattern + ")\\s+" + tc + "\\s+" + tc + "\\s+(\\d+:\\d\\d:\\d\\d)\\s*(.*?)\\s*$");
    // This matches a complete row too, with its out and length left in the title, so `whole` has
    // to be tried first.
    const std::regex open("^\\s*(" + numberPattern + ")\\s+" + tc + "\\s*(.*?)\\s*$");
    std::vector<ListedRow> rows;
    for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
        std::istringstream lines(pdf.pages[p]);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, whole)) {
                rows.push_back({m[1], m[2], m[3], m[4], m[5], p + 1});
            } else if (std::regex_match(line, m, open)) {
                rows.push_back({m[1], m[2], "", "", m[3], p + 1});
            }
        }
    }
    return rows;
}

}  // namespace kestrin::test
