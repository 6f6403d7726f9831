#include "window/app_delegate.h"

namespace kestrin {

// Nothing to prepare and nothing to keep: every start begins with the job's defaults.
void AppDelegate::applicationDidFinishLaunching() {}
void AppDelegate::applicationWillTerminate() {}

}  // namespace kestrin
