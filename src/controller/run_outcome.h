#pragma once

namespace kestrin {

// How a run ended, as the user sees it.
enum class ScanOutcome { Written, WriteFailed, Aborted, Failed };

}  // namespace kestrin
