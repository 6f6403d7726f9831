/*
 * Keeps a text that can be cleared and rewritten beside a journal that append fills, once enabled,
 * and takeJournal empties.
 */
#include "report/status_text.h"

namespace kestrin {

void StatusText::append(std::string_view message) {
    std::lock_guard guard(lock_);
    text_.append(message);
    if (journalOn_) journal_.emplace_back(message);
}

void StatusText::reset() {
    std::lock_guard guard(lock_);
    text_.clear();
}

void StatusText::replaceAll(std::string_view from, std::string_view to) {
    // An empty search text would match without moving the position on, and the loop would never
    // end.
    if (from.empty()) return;
    std::lock_guard guard(lock_);
    std::string out;
    out.reserve(text_.size());
    std::size_t pos = 0;
    // The search goes on behind each match in the old text, so inserted text is not searched
    // again: replacing "a" by "aa" turns "aba" into "aabaa".
    for (std::size_t hit; (hit = text_.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text_, pos, hit - pos);
        out.append(to);
    }
    out.append(text_, pos, std::string::npos);
    text_.swap(out);
}

std::string StatusText::snapshot() const {
    std::lock_guard guard(lock_);
    return text_;
}

void StatusText::enableJournal() {
    std::lock_guard guard(lock_);
    journalOn_ = true;
}

std::vector<std::string> StatusText::takeJournal() {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    // The swap leaves the journal empty, so each message is handed out once.
    out.swap(journal_);
    return out;
}

}  // namespace kestrin
