#pragma once

#include "controller/export_report.h"

#include <cstdint>
#include <span>
#include <string>

#include "controller/job.h"
#include "export/export_input.h"
#include "markerfile/pinned_folder.h"
#include "report/status_text.h"
#include "tempo/tempo_map.h"

namespace kestrin {

// The tempo file's name is the marker file's with this ending instead of ".mid".
inline constexpr const char* kTempoFileEnding = "-tempo.mid";

// The tempo map of the job's tempo choice over the markers of the cut list (each marker's frame
// from the session start a hit).
TempoMap tempoMapOfRun(const Job& job, const ExportInput& input);

// A bar|beat|tick as the console and the CSV show it: "12|3|480".
std::string barBeatText(const BarBeatTick& where);

// Writes the tempo file of the job's tempo choice beside the marker file, never over anything,
// with the markers of the marker file (their ticks and texts given), says on the console how
// each tempo was rounded and where the important markers land, and gives every marker its
// bar|beat|tick for the exports. Its path, and the reason when it was not written.
ExportFile writeTempoReport(const Job& job, const PinnedFolder& folder, ExportInput& input,
                      std::span<const std::int64_t> markerTicks, std::span<const std::string> texts, StatusText& status);

}  // namespace kestrin
