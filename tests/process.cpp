/*
 * Starts programs with fork and execv, their standard streams joined to pipes, in two ways. The
 * function runs a program to its end: one poll loop feeds its input and drains both outputs
 * together, then the exit status is taken. The class keeps the child and two pipe ends between
 * calls; finishing closes the input, waits and resets the handles, so the destructor then has
 * nothing left to do.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace {

// In the child: becomes the program, or ends with 127 as a shell would.
[[noreturn]] void Exec(const std::vector<std::string>& argv) {
    // The pointers borrow the strings of argv, and execv needs the null after the last one.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Unlike exit, this does not flush stdio buffers copied from the parent, which would print
    // their text twice.
    _exit(127);
}

} // namespace

TProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                          TStdout out) {
    int in[2], o[2], e[2];
    if (pipe(in) || pipe(o) || pipe(e))
        throw std::runtime_error("pipe failed");
    // A child that ends without reading its input then makes write fail, instead of a signal
    // killing the test.
    std::signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(e[1], 2);
        if (out == TStdout::Pipe)
            dup2(o[1], 1);
        else if (out == TStdout::DevFull)
            dup2(open("/dev/full", O_WRONLY), 1);
        else
            close(1);
        // Were in[1] left open here, the child would hold its own input open and never see its
        // end.
        for (int fd : {in[0], in[1], o[0], o[1], e[0], e[1]})
            close(fd);
        Exec(argv);
    }
    close(in[0]);
    close(o[1]);
    close(e[1]);
    TProcessResult result;
    std::size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        // A blocking write of a large input could wait on a child that is itself waiting for its
        // full output pipe to be read.
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    while (outOpen || errOpen) {
        pollfd fds[3] = {{o[0], POLLIN, 0}, {e[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        // poll skips a negative descriptor, so a stream that has ended no longer wakes the loop.
        fds[0].fd = outOpen ? o[0] : -1;
        fds[1].fd = errOpen ? e[0] : -1;
        poll(fds, 3, -1);
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        for (int i = 0; i < 2; ++i) {
            // An ended pipe may report only POLLHUP; the read then returns 0 and closes that
            // stream's turn.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0)
                    (i == 0 ? result.Out : result.Err).append(buf, static_cast<std::size_t>(n));
                else
                    (i == 0 ? outOpen : errOpen) = false;
            }
        }
    }
    if (inFd >= 0)
        close(inFd);
    close(o[0]);
    close(e[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TCoprocess::TCoprocess(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe(in) || pipe(out))
        throw std::runtime_error("pipe failed");
    std::signal(SIGPIPE, SIG_IGN);
    Pid = fork();
    if (Pid < 0)
        throw std::runtime_error("fork failed");
    if (Pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        Exec(argv);
    }
    close(in[0]);
    close(out[1]);
    In = in[1];
    Out = out[0];
}

TCoprocess::~TCoprocess() {
    if (Pid > 0) {
        // Finish leaves Pid at -1, and kill with -1 would signal every process it may reach, hence
        // the check above.
        kill(Pid, SIGKILL);
        Finish();
    }
}

void TCoprocess::Write(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(In, text.data() + written, text.size() - written);
        if (n <= 0)
            throw std::runtime_error("cannot write to the coprocess");
        written += static_cast<std::size_t>(n);
    }
}

// Takes one byte at a time, so whatever follows the delimiter stays in the pipe for the next call.
// The wait starts anew for each byte, and the delimiter is part of the result.
std::string TCoprocess::ReadUntil(char delimiter, int seconds) {
    std::string got;
    char c;
    while (got.empty() || got.back() != delimiter) {
        pollfd fd{Out, POLLIN, 0};
        if (poll(&fd, 1, seconds * 1000) <= 0 || read(Out, &c, 1) != 1)
            break;
        got += c;
    }
    return got;
}

int TCoprocess::Finish() {
    // Closing comes before the wait: a child that reads to the end of its input would otherwise
    // never end.
    if (In >= 0)
        close(In);
    In = -1;
    int status = 0;
    waitpid(Pid, &status, 0);
    Pid = -1;
    if (Out >= 0)
        close(Out);
    Out = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
