// Whether a clipboard manager runs on the X11 display Qt is connected to: then Qt hands the
// clipboard to it at exit, and nothing else needs to keep the line.
#pragma once

bool X11ClipboardManagerRuns();
