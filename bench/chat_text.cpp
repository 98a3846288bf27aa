// Writes N MiB of chat text as people type it, for the benchmarks: Russian and English
// words, punctuation, and about one emoji in eight words (skin tones, ZWJ families,
// flags, keycaps), one message a line. The same bytes every run. Usage: chat_text MIB
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kWords[] = {
    "привет", "как", "дела", "сегодня", "вечером", "чат", "спасибо", "хорошо", "давай",
    "встретимся", "завтра", "конечно", "смешно", "Москва", "погода", "hello", "chat",
    "thanks", "see", "you", "tomorrow", "great", "idea", "lol", "brb", "weekend", "game",
    "music", "really", "ok", "yes", "нет", "да", "ну", "ладно", "супер",
};
const char* const kEmoji[] = {
    "\U0001F600", "\U0001F602", "\u2764\uFE0F", "\U0001F44D", "\U0001F44B\U0001F3FD",
    "\U0001F64F\U0001F3FB", "\U0001F937\U0001F3FB\u200D\u2640\uFE0F",
    "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "\U0001F3F3\uFE0F\u200D\U0001F308",
    "\U0001F1F7\U0001F1FA", "\U0001F1FA\U0001F1F8", "\U0001F1E9\U0001F1EA", "1\uFE0F\u20E3",
    "\U0001F525", "\U0001F60E", "\U0001F914",
};
const char* const kPunctuation[] = {"", "", "", ",", "!", "?", "...", ":)"};

std::uint32_t gState = 2024;
std::uint32_t Next(std::uint32_t n) { // a small fixed generator: the text never changes
    gState = gState * 1664525u + 1013904223u;
    return (gState >> 8) % n;
}

} // namespace

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::atol(argv[1]) : 4;
    const std::size_t size = static_cast<std::size_t>(mib) << 20;
    std::string text, line;
    while (text.size() < size) {
        line.clear();
        for (std::uint32_t words = 3 + Next(12); words > 0; --words) {
            if (!line.empty())
                line += ' ';
            if (Next(8) == 0)
                line += kEmoji[Next(std::size(kEmoji))];
            else
                line += kWords[Next(std::size(kWords))];
            line += kPunctuation[Next(std::size(kPunctuation))];
        }
        text += line;
        text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}
