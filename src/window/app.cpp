// The program's entry: starts the application, creates the main window, runs the loop and
// at the end keeps the clipboard's line alive.
#include "Unit1.h"
#include "application.h"
#include "clipboardkeeper.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt aborts with a core dump when it finds no display; say plainly what is missing instead.
bool DisplayReachable(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!DisplayReachable(argc, argv)) {
        std::fputs("pestroslov: no display to show the window on: DISPLAY and WAYLAND_DISPLAY "
                   "are unset (or pass -platform)\n",
                   stderr);
        return 1;
    }
    TApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    const int code = application.exec();
    TClipboardKeeper::KeepAtExit();
    return code;
}
