#pragma once

// The window's own command-line options, --help and --version, answered before anything
// needs a display, as desktop programs do; every other argument is left to Qt as before.
// Returns the exit status once it has answered on standard output, -1 to go on.
int AnswerCommandLine(int argc, char** argv);
