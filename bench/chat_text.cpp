// Writes N MiB of chat text (chattext.h), one message a line. Usage: chat_text MIB
#include "chattext.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::atol(argv[1]) : 4;
    const std::string text = ChatText(static_cast<std::size_t>(mib) << 20);
    std::fwrite(text.data(), 1, text.size(), stdout);
}
