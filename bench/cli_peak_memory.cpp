// Peak resident memory of pestroslov-cli composing one line of a given size, fed from a
// pipe (no file on disk) with its output going to /dev/null. Usage: cli_peak_memory CLI MiB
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

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cli_peak_memory CLI MIB\n");
        return 2;
    }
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
        execl(argv[1], argv[1], "-s", "pink", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    // Chat text with a few characters for the full rules, and never a line break.
    std::string block;
    while (block.size() < (1 << 20))
        block += "Hello, chat! Привет, чат! \xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD e\xCC\x81 ";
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
    std::printf("%-24s %6.0f MiB in, peak resident %5.1f MiB (target <= 64 MiB), %.1f s, exit %d\n",
                "one line from a pipe:", static_cast<double>(sent) / (1 << 20),
                static_cast<double>(usage.ru_maxrss) / 1024, seconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
