// The command line's options: each defined once, with the usage text and the one-line
// errors that name what is wrong. A function of the arguments, so a table of argument lists
// tests it without starting a process.
#pragma once

#include "composer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kProgram = "pestroslov-cli";

struct TOptions {
    TLineRequest Request; // all but the message
    std::optional<std::uint32_t> Seed;
    char Delimiter = '\n';
    std::vector<std::string> Words; // the message given as words, if any
};

// What the arguments ask for: a run with these options, or an answer and an exit status.
struct TParsedArgs {
    std::optional<TOptions> Options = {}; // set when the program is to run
    int ExitCode = 0;                     // when not: 0 for --help and --version, 2 for misuse
    std::string Out = {};                 // for standard output: the help or the version
    std::string Err = {};                 // for standard error: a usage error, or warnings
};

TParsedArgs ParseOptions(int argc, char** argv);
