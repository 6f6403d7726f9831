/*
 * Checks the status text through its snapshots, the journal that is drained separately from it,
 * and appends made from two threads at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "report/status_text.h"

namespace kestrin {
namespace {

TEST(StatusText, AppendResetReplaceAndSnapshot) {
    StatusText status;
    status.append("session -> video: 0\n");
    status.append("scanning...  \n\n");
    status.append("scanning... again\n");
    // Both occurrences go but the blanks and newlines after them stay, so " again" keeps its
    // leading space.
    status.replaceAll("scanning...", "");
    EXPECT_EQ(status.snapshot(), "session -> video: 0\n  \n\n again\n");
    status.reset();
    EXPECT_EQ(status.snapshot(), "");
}

TEST(StatusText, JournalKeepsEveryAppendAcrossResets) {
    StatusText status;
    status.append("before the journal\n");
    status.enableJournal();
    status.append("one\n");
    status.reset();
    status.append("two\n");
    // Journalling starts at enableJournal(), so the earlier line is absent, and reset() leaves the
    // entries in place.
    EXPECT_EQ(status.takeJournal(), (std::vector<std::string>{"one\n", "two\n"}));
    EXPECT_TRUE(status.takeJournal().empty());
}

TEST(StatusText, ConcurrentWritersKeepWholeMessages) {
    StatusText status;
    auto writer = [&](char c) {
        for (int i = 0; i < 2000; ++i) status.append(std::string(7, c) + "\n");
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    for (int i = 0; i < 200; ++i) (void)status.snapshot();
    a.join();
    b.join();
    const std::string text = status.snapshot();
    ASSERT_EQ(text.size(), 2u * 2000u * 8u);
    // The writers may alternate in any order, but each 8-byte step, seven letters and a newline,
    // must hold one writer's message unbroken.
    for (std::size_t at = 0; at < text.size(); at += 8) {
        ASSERT_TRUE(text.compare(at, 8, "aaaaaaa\n") == 0 || text.compare(at, 8, "bbbbbbb\n") == 0) << at;
    }
}

}  // namespace
}  // namespace kestrin
