#pragma once

namespace kestrin {

// How a run ended, as the user sees it. WrittenShort: the file holds what was found, but the
// video gave out before the scan end.
enum class ScanOutcome { Written, WriteFailed, Aborted, Failed, WrittenShort };

}  // namespace kestrin
