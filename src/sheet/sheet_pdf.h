#pragma once

#include <string>

#include "cutlist/sheet_content.h"
#include "report/error.h"

namespace kestrin {

// The content laid out on A4 pages as a PDF: the title block on the first, then the entries in
// rows under a column heading repeated on every page, each row whole on one page, and every
// page numbered "Page N of M". Needs a Qt Gui application (a window's, or the command line's
// offscreen one); fails without one. Safe to call from any thread: drawings take turns.
Result<std::string> sheetPdf(const SheetContent& content);

}  // namespace kestrin
