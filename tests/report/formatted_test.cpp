#include "report/formatted.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

// A console line carries a whole path, however deep the folder: nothing is cut at a buffer's end.
TEST(Formatted, KeepsEveryByteOfALongArgument) {
    const std::string path = "/" + std::string(5000, 'd') + "/reel 1.csv";
    const std::string line = formatted("%s not written: %s (%s)\n", "CSV", path.c_str(), "File exists");
    EXPECT_EQ(line, "CSV not written: " + path + " (File exists)\n");
    EXPECT_EQ(formatted("%lld frames", 12LL), "12 frames");
    EXPECT_EQ(formatted(""), "");
}

}  // namespace
}  // namespace kestrin
