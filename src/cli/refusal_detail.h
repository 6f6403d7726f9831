#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controller/view.h"

namespace kestrin {
class RootController;
}

namespace kestrin::cli {

// A timecode as the command line gave it: the option, the field it was typed into, the text.
struct TypedTimecode {
    const char* option;  // "--session"
    TimecodeField field;
    std::string text;    // as typed, or the label taken from the file for --video-start file
};

// The line the command line adds under a refusal the window words for itself, naming the
// option, its value and the fix; empty when the refusal needs none. `refusal` is the refusal's
// message, `video` the video as given (empty: none), `earlierVersion` a comparison's old video.
std::string refusalDetail(const RootController& controller, const std::string& refusal,
                          const std::vector<TypedTimecode>& typed, const std::string& video,
                          const std::string& earlierVersion = {});

// The refusal's message: the console's last line, line feed included; empty when there is none.
std::string lastLine(const std::string& console);

}  // namespace kestrin::cli
