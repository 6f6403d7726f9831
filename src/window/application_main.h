#pragma once

namespace kestrin {

// Makes the Qt application, its delegate and the main window, and runs the event loop until the
// user quits or closes the window. Returns the loop's exit code.
int applicationMain(int& argc, char** argv);

}  // namespace kestrin
