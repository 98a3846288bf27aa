// The markups' lines as the composer writes them, seen from outside the markups: streamed
// or whole they are the same bytes; under a limit they fit, with the most elements of any
// limit's line; the escapes of the tags and the template's errors; the palettes' nearest.
#include "composer.h"
#include "markups/palettes.h"
#include "streamed.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The line's length in a unit, counted here on its own: UTF-16 units of valid UTF-8, one
// for each byte that is not.
std::size_t Units(std::string_view text, TCountUnit unit) {
    if (unit == TCountUnit::Bytes)
        return text.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3
                                         : c >= 0xF0 && c < 0xF5 ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length >= 3) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            valid = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0) &&
                    !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
        }
        if (!valid)
            length = 1;
        units += valid && length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

TLineRequest InMarkup(TMarkup markup, std::string message, TLineScheme scheme = lsGold) {
    TLineRequest r;
    r.Markup = markup;
    r.OpenTags = std::string(MarkupInfo(markup).OpenTags);
    r.CloseTags = std::string(MarkupInfo(markup).CloseTags);
    if (markup == TMarkup::Template)
        r.Element = "[c=#{hex} {r},{g},{b}]{c}[/c]";
    r.Message = std::move(message);
    r.Scheme = scheme;
    r.Stops = {{255, 0, 0}, {0, 0, 255}};
    return r;
}

const std::string kMessages[] = {
    "",
    "a",
    "Hello, chat!",
    "[b]bold[/b] <i>x</i> &l&#FF0000 \u00A7l\u00A7x \\< ,5,12 \x02\x03" "04red\x0F \x1B[31m \x9B",
    "Привет, 👋🏽 e\u0301 \xFF\xC3 🇺🇦 👩‍👩‍👧\r\n\t\x7F\u0085 [[&&,,1",
};

constexpr TLineScheme kTriedSchemes[] = {lsGold, lsSilver, lsRandom, lsTags, lsOwn};

} // namespace

TEST(Markups, StreamedAsWholeInEveryMarkup) {
    std::mt19937 random(5);
    for (const TMarkupInfo& info : kMarkups)
        for (const TLineScheme scheme : kTriedSchemes)
            for (const std::size_t max : {0u, 400u})
                for (const std::string& message : kMessages) {
                    TLineRequest r = InMarkup(info.Markup, message, scheme);
                    r.Limit.Max = max;
                    const std::string where = std::string(info.Name) + " " +
                                              std::string(SchemeInfo(scheme).Name) + " max " +
                                              std::to_string(max) + ": " + message;
                    std::string expected;
                    try {
                        expected = ComposeLineSeeded(r, 3);
                    } catch (const TLineTooLong&) {
                        continue;
                    }
                    for (int attempt = 0; attempt < 4; ++attempt) {
                        std::vector<std::size_t> cuts;
                        for (int i = 0; i < attempt * 3; ++i)
                            cuts.push_back(random() % (message.size() + 1));
                        std::sort(cuts.begin(), cuts.end());
                        TLineComposer composer(3);
                        EXPECT_EQ(Composed(composer, r, cuts), expected) << where;
                    }
                    if (HasFailure())
                        return;
                }
}

// Every limit from nothing to past the whole line: the line fits, its length is the one
// reported, and no limit's line with more elements would have fitted it.
TEST(Markups, LimitGivesTheMostElementsThatFit) {
    const std::string messages[] = {"Hello, chat, ,1 [x] &a \u00A7b <c> \\d", "Привет 👋🏽🇺🇦 мир",
                                    "\x02,5\x1B[0m\r\n\xFF end"};
    for (const TMarkupInfo& info : kMarkups)
        for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes})
            for (const TLineScheme scheme : {lsGold, lsRandom, lsOwn})
                for (const std::string& message : messages) {
                    TLineRequest r = InMarkup(info.Markup, message, scheme);
                    const std::string whole = ComposeLineSeeded(r, 8);
                    const std::string where = std::string(info.Name) + " " +
                                              std::string(SchemeInfo(scheme).Name) + ": " +
                                              message;
                    std::map<std::size_t, std::size_t> shortest; // by elements, its length
                    std::vector<std::pair<std::size_t, std::size_t>> chosen; // limit, elements
                    const std::size_t full = Units(whole, unit);
                    for (std::size_t max = 1; max <= full + 2; ++max) {
                        r.Limit = {max, unit};
                        TLineFit fit;
                        std::string line;
                        try {
                            line = ComposeLineSeeded(r, 8, &fit);
                        } catch (const TLineTooLong& e) {
                            EXPECT_GT(e.Needed, max) << where;
                            EXPECT_TRUE(chosen.empty()) << where << ": " << max << " fits none";
                            continue;
                        }
                        EXPECT_LE(Units(line, unit), max) << where;
                        EXPECT_EQ(fit.Length, Units(line, unit)) << where;
                        if (fit.Elements == fit.Characters) {
                            EXPECT_EQ(line, whole) << where;
                        }
                        auto& known = shortest[fit.Elements];
                        known = known ? std::min(known, fit.Length) : fit.Length;
                        chosen.emplace_back(max, fit.Elements);
                    }
                    ASSERT_FALSE(chosen.empty()) << where;
                    for (const auto& [max, elements] : chosen)
                        for (const auto& [more, length] : shortest)
                            if (more > elements) {
                                EXPECT_GT(length, max) << where << ": " << more
                                                       << " elements fit " << max;
                            }
                    if (HasFailure())
                        return;
                }
}

TEST(Markups, NamesInAnyCase) {
    for (const TMarkupInfo& info : kMarkups) {
        std::string upper(info.Name);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindMarkup(upper), info.Markup) << upper;
        EXPECT_EQ(&MarkupInfo(info.Markup), &info);
    }
    EXPECT_EQ(FindMarkup("htm"), std::nullopt);
    EXPECT_EQ(FindMarkup(""), std::nullopt);
}

TEST(Markups, EscapedTagsReadBack) {
    const struct {
        std::string_view Typed;
        std::optional<std::string> Bytes;
    } kCases[] = {
        {"\\x02", "\x02"},          {"\\e[1m", "\x1B[1m"},      {"\\x1b[38;5;9m", "\x1B[38;5;9m"},
        {"\\x3", "\x03"},           {"\\x034", "\x03" "4"},     {"a\\\\b", "a\\b"},
        {"\\t\\r\\n", "\t\r\n"},    {"plain <b>", "plain <b>"}, {"", ""},
        {"\\", std::nullopt},       {"\\x", std::nullopt},      {"\\xZ", std::nullopt},
        {"\\q", std::nullopt},
    };
    for (const auto& c : kCases) {
        // A fault is said by its kind, which a good text leaves as it was.
        TRequestError error{.Fault = TRequestFault::UnknownName};
        const auto bytes = ReadEscapes(c.Typed, &error);
        EXPECT_EQ(bytes, c.Bytes) << c.Typed;
        EXPECT_EQ(error.Fault == TRequestFault::UnknownName, c.Bytes.has_value()) << c.Typed;
        if (bytes) {
            EXPECT_EQ(ReadEscapes(ShowEscapes(*bytes)), bytes) << c.Typed;
        }
    }
    // Every byte survives the way through the visible notation.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(ReadEscapes(ShowEscapes(all)), all);
}

TEST(Markups, TemplateErrors) {
    const struct {
        std::string_view Element;
        bool Good;
    } kCases[] = {
        {"{c}", true},          {"[c=#{hex}]{c}[/c]", true}, {"{r};{g};{b}:{c}", true},
        {"{{{c}}}", true},      {"", false},                 {"{hex}", false},
        {"{c}{c}", false},      {"{x}{c}", false},           {"{c", false},
        {"{c}}", false},        {"{C}", false},              {"{{c}}", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(!TemplateError(c.Element), c.Good) << c.Element;
        TLineRequest r = InMarkup(TMarkup::Template, "ab");
        r.Element = std::string(c.Element);
        if (c.Good) {
            EXPECT_NO_THROW(ComposeLineSeeded(r, 1)) << c.Element;
        } else {
            EXPECT_THROW(ComposeLineSeeded(r, 1), std::invalid_argument) << c.Element;
        }
    }
    TLineRequest r = InMarkup(TMarkup::Template, "ab");
    r.Element = "<{{{r}}}>{c}";
    EXPECT_EQ(ComposeLineSeeded(r, 1), "<{80}>a<{100}>b");
}

TEST(Markups, NearestPaletteColour) {
    TNearestColour basic(TNearestColour::IrcBasic), extended(TNearestColour::IrcExtended),
        xterm(TNearestColour::Xterm256);
    // A palette's own colour is itself, the first of equal ones.
    for (int n = 0; n < kIrcBasic; ++n)
        EXPECT_EQ(basic.Of(IrcColour(n)), n);
    for (int n = 0; n < kIrcExtended; ++n)
        EXPECT_EQ(IrcColour(extended.Of(IrcColour(n))), IrcColour(n)) << n;
    for (int n = 16; n < 256; ++n)
        EXPECT_EQ(xterm.Of(XtermColour(n)), n);
    EXPECT_EQ(XtermColour(196), (TRgb{255, 0, 0}));
    EXPECT_EQ(XtermColour(16), (TRgb{0, 0, 0}));
    EXPECT_EQ(XtermColour(255), (TRgb{238, 238, 238}));
    EXPECT_EQ(basic.Of({250, 10, 5}), 4);    // red
    EXPECT_EQ(basic.Of({10, 10, 120}), 2);   // navy
    EXPECT_EQ(extended.Of({0, 0, 0}), 1);    // black, before 88's
    EXPECT_EQ(xterm.Of({0, 0, 0}), 16);      // 0-15 are the theme's: never used
    EXPECT_EQ(xterm.Of({128, 128, 128}), 244);
}
