// Runs a program as a real child process and collects what it did.
#pragma once

#include <string>
#include <vector>

struct TProcessResult {
    int ExitCode = -1; // -1 when killed by a signal
    std::string Out;
    std::string Err;
};

enum class TStdout { Pipe, Closed, DevFull };

TProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = {},
                          TStdout out = TStdout::Pipe);
