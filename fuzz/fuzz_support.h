#pragma once

// What every fuzz target needs: a failed check that libFuzzer records as a crash, and a folder
// of its own for the files the code under test reads and writes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

#include "report/diagnostic_log.h"

namespace kestrin::fuzz {

inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// One folder per process, under $TMPDIR, removed at exit: libFuzzer's fork and job modes run
// several processes side by side, and each needs files nobody else touches.
inline const std::filesystem::path& processFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrin-fuzz-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(processFolder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The input as a file, as the program would meet it on disk.
inline std::filesystem::path writeInputFile(std::span<const std::uint8_t> data) {
    const auto path = processFolder() / "input";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    require(out.good(), "writing the input file");
    return path;
}

// FFmpeg's complaints about damaged inputs would drown libFuzzer's own output.
inline void silenceLog() {
    static const bool once = [] {
        setLogSink([](std::string_view) {});
        return true;
    }();
    (void)once;
}

}  // namespace kestrin::fuzz
