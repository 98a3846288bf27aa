// Chat text as people type it, for the benchmarks: Russian and English words, punctuation,
// and about one emoji in eight words (skin tones, ZWJ families, flags, keycaps), one message
// a line. The same bytes every run, in UTF-8.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

inline std::string ChatText(std::size_t size) {
    static const char* const kWords[] = {
        "привет", "как", "дела", "сегодня", "вечером", "чат", "спасибо", "хорошо", "давай",
        "встретимся", "завтра", "конечно", "смешно", "Москва", "погода", "hello", "chat",
        "thanks", "see", "you", "tomorrow", "great", "idea", "lol", "brb", "weekend", "game",
        "music", "really", "ok", "yes", "нет", "да", "ну", "ладно", "супер",
    };
    static const char* const kEmoji[] = {
        "\U0001F600", "\U0001F602", "\u2764\uFE0F", "\U0001F44D", "\U0001F44B\U0001F3FD",
        "\U0001F64F\U0001F3FB", "\U0001F937\U0001F3FB\u200D\u2640\uFE0F",
        "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",
        "\U0001F3F3\uFE0F\u200D\U0001F308", "\U0001F1F7\U0001F1FA", "\U0001F1FA\U0001F1F8",
        "\U0001F1E9\U0001F1EA", "1\uFE0F\u20E3", "\U0001F525", "\U0001F60E", "\U0001F914",
    };
    static const char* const kPunctuation[] = {"", "", "", ",", "!", "?", "...", ":)"};
    std::uint32_t state = 2024; // a small fixed generator: the text never changes
    const auto next = [&state](std::size_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % static_cast<std::uint32_t>(n);
    };
    std::string text, line;
    while (text.size() < size) {
        line.clear();
        for (std::uint32_t words = 3 + next(12); words > 0; --words) {
            if (!line.empty())
                line += ' ';
            if (next(8) == 0)
                line += kEmoji[next(std::size(kEmoji))];
            else
                line += kWords[next(std::size(kWords))];
            line += kPunctuation[next(std::size(kPunctuation))];
        }
        text += line;
        text += '\n';
    }
    return text;
}
