// libFuzzer target for the sample-table reader, fed from memory rather than a file:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/isobmff_fuzz.cpp \
//       src/scan/isobmff/*.cpp -o /tmp/isobmff_fuzz
// Seeds in fuzz/corpus/isobmff; run on a copy so the corpus stays small.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scan/isobmff/byte_source.h"
#include "scan/isobmff/reader_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrin::isobmff::MemorySource source(std::span(data, size));
    const auto result = kestrin::isobmff::readFirstVideoTrack(source);
    if (result) {
        // What a result promises: a time scale, samples, and edits that can be subtracted.
        const auto& t = *result;
        if (t.timeScale == 0 || t.samples.empty() || t.bytesRead > size) std::abort();
        for (const auto& s : t.samples) {
            std::int64_t presentation = 0;
            if (__builtin_sub_overflow(s.compositionTime, t.editMediaTime, &presentation)) std::abort();
        }
    } else {
        // Memory is always readable; every refusal is one of the reader's kinds and says why.
        using kestrin::ErrorKind;
        const ErrorKind kind = result.error().kind;
        if (kind != ErrorKind::WrongFormat && kind != ErrorKind::NotAVideo && kind != ErrorKind::Malformed) std::abort();
        if (result.error().detail.empty()) std::abort();
    }
    return 0;
}
