// Preloaded into a program under test: its reads of standard input fail with EIO once
// FAIL_READ_AFTER bytes have been read, as a failing disk or network file system does.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
std::size_t gRead;
}

extern "C" ssize_t read(int fd, void* buffer, std::size_t count) {
    static auto real = reinterpret_cast<ssize_t (*)(int, void*, std::size_t)>(
        dlsym(RTLD_NEXT, "read"));
    if (fd != 0)
        return real(fd, buffer, count);
    const char* after = getenv("FAIL_READ_AFTER");
    const std::size_t limit = after ? std::strtoull(after, nullptr, 10) : ~std::size_t(0);
    if (gRead >= limit) {
        errno = EIO;
        return -1;
    }
    if (count > limit - gRead)
        count = limit - gRead;
    const ssize_t n = real(fd, buffer, count);
    if (n > 0)
        gRead += static_cast<std::size_t>(n);
    return n;
}
