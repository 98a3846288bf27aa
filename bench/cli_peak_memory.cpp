// Peak resident memory of pestroslov-cli composing one line of a given size, fed from a
// pipe (no file on disk) with its output going to /dev/null.
// Usage: cli_peak_memory CLI MiB [TEXT [OPTION...]], TEXT one of chat (the default), ascii,
// cyrillic, emoji or invalid; the options are the command line's (default: -s pink).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cli_peak_memory CLI MIB [TEXT [OPTION...]]\n");
        return 2;
    }
    const std::string text = argc > 3 ? argv[3] : "chat";
    std::vector<char*> args = {argv[1]};
    if (argc > 4)
        args.insert(args.end(), argv + 4, argv + argc);
    else
        args.insert(args.end(), {const_cast<char*>("-s"), const_cast<char*>("pink")});
    args.push_back(nullptr);
    std::string options;
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        options += std::string(i > 1 ? " " : "") + args[i];
    const unsigned long long total = std::strtoull(argv[2], nullptr, 10) << 20;
    int in[2];
    if (pipe(in) != 0)
        return 1;
    std::signal(SIGPIPE, SIG_IGN);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(open("/dev/null", O_WRONLY), 1);
        close(in[0]);
        close(in[1]);
        execv(argv[1], args.data());
        _exit(127);
    }
    close(in[0]);
    // Never a line break. Chat text has a few characters for the full rules; invalid bytes
    // are each a character of their own that is not one sequence.
    const std::string unit =
        text == "ascii"      ? "Hello, chat! "
        : text == "cyrillic" ? "Привет, чат! "
        : text == "emoji"    ? "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA "
        : text == "invalid"
            ? "\xFF\x80\xC0\xFE"
            : "Hello, chat! Привет, чат! \xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD e\xCC\x81 ";
    std::string block;
    while (block.size() < (1 << 20))
        block += unit;
    unsigned long long sent = 0;
    while (sent < total) {
        const std::size_t n = std::min<unsigned long long>(block.size(), total - sent);
        if (write(in[1], block.data(), n) != static_cast<ssize_t>(n)) {
            std::perror("write");
            break;
        }
        sent += n;
    }
    close(in[1]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("one line from a pipe, %-8s %-40s %6.0f MiB in, peak resident %6.1f MiB, "
                "%.1f s, exit %d\n",
                text.c_str(), options.c_str(), static_cast<double>(sent) / (1 << 20),
                static_cast<double>(usage.ru_maxrss) / 1024, seconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // A message longer than a limit allows is refused (exit 1): a figure all the same.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? 0 : 1;
}
