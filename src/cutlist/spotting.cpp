#include "cutlist/spotting.h"

namespace kestrin {

std::string cueNumber(int reel, int sequence) { return std::to_string(reel) + "M" + std::to_string(sequence); }

}  // namespace kestrin
