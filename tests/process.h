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

// A program that keeps running while the test talks to it through its standard input and
// output, as a script drives a coprocess.
class TCoprocess {
  public:
    explicit TCoprocess(const std::vector<std::string>& argv);
    ~TCoprocess();
    void Write(const std::string& text);
    // Reads until `delimiter` has come, or `seconds` pass, or its output ends.
    std::string ReadUntil(char delimiter, int seconds);
    // Closes its input and waits for it to end; returns the exit code (-1 if killed).
    int Finish();

  private:
    int Pid = -1;
    int In = -1;
    int Out = -1;
};
