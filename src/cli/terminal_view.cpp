/*
 * Prints console messages and a progress bar that can share one terminal. Messages are drained
 * from the attached status journal, written to the output if there is one, and always collected.
 * The bar goes to standard error and is redrawn in place, so a flag tracks whether it is on screen
 * and must be erased before a message or closed with a newline.
 */
#include "cli/terminal_view.h"

#include <unistd.h>

#include <cstdio>

namespace kestrin::cli {

TerminalView::TerminalView(std::FILE* out, bool progressLine)
    : out_(out), progressOnTerminal_(progressLine && ::isatty(STDERR_FILENO) == 1) {}

void TerminalView::attach(StatusText& status) {
    status_ = &status;
    status_->enableJournal();
}

void TerminalView::printNewMessages() {
    if (!status_) return;
    const auto messages = status_->takeJournal();
    if (messages.empty()) return;
    if (progressShown_) {
        std::fputs("\r\033[K", stderr);
        // Cleared so that the next update redraws the bar without waiting out the interval.
        progressShown_ = false;
    }
    for (const auto& m : messages) {
        if (out_) std::fwrite(m.data(), 1, m.size(), out_);
        collected_ += m;
    }
    if (out_) std::fflush(out_);
}

void TerminalView::showProgress(double percent) {
    percent_ = percent;
    drawProgress(false);
}

void TerminalView::showCutCount(std::int32_t cuts) {
    cuts_ = cuts;
    drawProgress(false);
}

void TerminalView::showRunning(bool running) {
    if (!running && progressShown_) {
        // Forced past the time limit, so the bar left behind shows the final values.
        drawProgress(true);
        std::fputs("\n", stderr);
        progressShown_ = false;
    }
}

// One update per frame arrives; the line is redrawn ten times a second at most.
void TerminalView::drawProgress(bool force) {
    if (!progressOnTerminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && progressShown_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    constexpr int kWidth = 30;
    // Rounds to the nearest cell: 49% is 14.7, so 15 are filled.
    const int filled = static_cast<int>(percent_ / 100.0 * kWidth + 0.5);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %5.1f%%  cuts: %d", bar, percent_, cuts_);
    std::fflush(stderr);
    progressShown_ = true;
}

}  // namespace kestrin::cli
