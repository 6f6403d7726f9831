#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg_module.h"

namespace kestrin {
namespace {

void forwardLog(std::string_view line) { logLine(line); }

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

struct Loaded {
    const FfmpegModule* module = nullptr;
    std::string error;
};

Loaded load() {
    // Beside the program, then in the private folder an installed program has it in (a path
    // relative to the program, so a moved installation still finds it), then where this build put it.
    const std::filesystem::path self = executableFolder();
    const std::filesystem::path candidates[] = {
        self / kFfmpegModuleFile,
        self.empty() ? self : (self / KESTRIN_FFMPEG_MODULE_FROM_BINDIR / kFfmpegModuleFile).lexically_normal(),
        KESTRIN_FFMPEG_MODULE_PATH};
    std::string errors;
    for (const auto& path : candidates) {
        if (path.empty() || !std::filesystem::exists(path)) continue;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            errors += ::dlerror();
            continue;
        }
        auto entry = reinterpret_cast<FfmpegModuleEntry>(::dlsym(handle, kFfmpegModuleEntry));
        if (!entry) {
            errors += "no entry point in " + path.string();
            continue;
        }
        return {entry(forwardLog), ""};
    }
    return {nullptr, "The FFmpeg libraries could not be loaded. " + (errors.empty() ? std::string(kFfmpegModuleFile) + " is missing." : errors)};
}

}  // namespace

Result<const FfmpegModule*> ffmpegModule() {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.module) return Error{ErrorKind::Unsupported, loaded.error};
    return loaded.module;
}

}  // namespace kestrin
