#pragma once

#include <QStringList>

namespace kestrin {

class RootViewController;

// The program's arguments as QApplication leaves them: a video named after the program name, as a
// desktop's "Open With" hands it over, is chosen as a dropped one is, and a session file (NAME.kestrin)
// is opened as File > Open Session… opens it; the rest are ignored.
void chooseVideoFromArguments(RootViewController& root, const QStringList& arguments);

// Makes the Qt application, its delegate and the main window, and runs the event loop until the
// user quits or closes the window. Returns the loop's exit code.
int applicationMain(int& argc, char** argv);

// The C library's memory kept per thread bounded: every decoder the window opens (scans,
// thumbnails, previews) brings threads of its own, and each new thread's arena would otherwise
// keep what it once held for as long as the window is open. Called before any thread starts.
void boundMallocArenas();

}  // namespace kestrin
