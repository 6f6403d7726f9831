/*
 * Reduces a timecode field's text to its last eight characters without separators: "01:02:03;04"
 * gives "01020304", and a 5 typed after it gives "10203045".
 */
#include "controller/timecode_entry.h"

#include <algorithm>

namespace kestrin {

std::string typedTimecodeDigits(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char c) { return c != ':'; });
    kept.erase(std::remove(kept.begin(), kept.end(), ';'), kept.end());
    // Characters, not bytes: step back over UTF-8 continuation bytes.
    std::size_t start = kept.size();
    // Shorter text stops at start 0 and is kept whole.
    for (int chars = 0; start > 0 && chars < 8; ++chars) {
        do --start;
        while (start > 0 && (static_cast<unsigned char>(kept[start]) & 0xC0) == 0x80);
    }
    return kept.substr(start);
}

}  // namespace kestrin
