// The markups' lines as the composer writes them, seen from outside the markups: streamed
// or whole they are the same bytes; under a limit they fit, with the most elements of any
// limit's line, as the lengths of every number of elements measured one by one say; the
// escapes of the tags and the template's errors; the palettes' nearest.
#include "composer.h"
#include "detail/characters.h"
#include "detail/oklab.h"
#include "markups/markupstream.h"
#include "markups/palettes.h"
#include "streamed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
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

// One composer kept from line to line, as the command line keeps it, while the frame changes
// under it: a wave's openings and closings (JSON's hold the tags' styles, the template's its
// text) and the checked frame are each made again for the frame they were not made for.
TEST(Markups, OneComposerForChangingFrames) {
    struct TFrame {
        TMarkup Markup;
        TLineScheme Scheme;
        std::string Open, Close, Element;
    };
    const TFrame frames[] = {
        {TMarkup::Json, lsGold, "<b>", "</b>", ""},
        {TMarkup::Json, lsGold, "<i><u>", "</u></i>", ""},
        {TMarkup::Json, lsPink, "<i><u>", "</u></i>", ""},
        {TMarkup::MiniMessage, lsPink, "<b>", "</b>", ""},
        {TMarkup::MiniMessage, lsPink, "", "", ""},
        {TMarkup::Template, lsPink, "", "", "[c=#{hex}]{c}[/c]"},
        {TMarkup::Template, lsPink, "", "", "<{r},{g},{b}>{c}</{hex}>"},
        {TMarkup::Template, lsOwn, "", "", "<{r},{g},{b}>{c}</{hex}>"},
        {TMarkup::Template, lsPink, "", "", "<{r},{g},{b}>{c}</{hex}>"},
        {TMarkup::Spigot, lsPink, "&l", "&r", ""},
        {TMarkup::Spigot, lsPink, "&o", "&r", ""},
        {TMarkup::Json, lsPink, "<b>", "</b>", ""},
    };
    TLineComposer composer(3);
    for (int round = 0; round < 2; ++round)
        for (const TFrame& frame : frames)
            for (const std::string& message : kMessages) {
                TLineRequest r = InMarkup(frame.Markup, message, frame.Scheme);
                r.OpenTags = frame.Open;
                r.CloseTags = frame.Close;
                r.Element = frame.Element;
                EXPECT_EQ(Composed(composer, r), ComposeLineSeeded(r, 3))
                    << MarkupInfo(frame.Markup).Name << " " << frame.Open << frame.Element << ": "
                    << message;
            }
    // A frame checked good does not let a bad one after it through.
    TLineRequest bad = InMarkup(TMarkup::Json, "a");
    bad.OpenTags = "<nope>";
    TStringSink sink;
    EXPECT_THROW(composer.Begin(bad, sink), std::invalid_argument);
    bad = InMarkup(TMarkup::Template, "a");
    bad.Element = "[c]";
    EXPECT_THROW(composer.Begin(bad, sink), std::invalid_argument);
}

// Own colours in one composer from line to line, in every markup: the gradients kept by a
// line's number of elements are the gradient of the stops of the line at hand, and a line
// walked again by the count's list is the line walked by the rules.
TEST(Markups, OwnColoursKeptFromLineToLine) {
    const std::vector<TRgb> stops[] = {{{255, 0, 0}, {0, 0, 255}},
                                       {{0, 255, 0}, {255, 0, 255}, {9, 9, 9}},
                                       {{255, 0, 0}, {0, 0, 255}}};
    // Besides the usual messages, one whose few characters of more than one sequence leave
    // room in the count's list for another line's.
    std::vector<std::string> messages(std::begin(kMessages), std::end(kMessages));
    messages.push_back("A longer line of plain text, then \xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD and "
                       "e\u0301 at its end");
    for (const TMarkupInfo& info : kMarkups) {
        TLineComposer composer(3);
        for (const std::vector<TRgb>& colours : stops)
            for (const std::size_t max : {0u, 300u})
                for (const std::string& message : messages) {
                    TLineRequest r = InMarkup(info.Markup, message, lsOwn);
                    r.Stops = colours;
                    r.Limit.Max = max;
                    std::string expected;
                    try {
                        expected = ComposeLineSeeded(r, 3);
                    } catch (const TLineTooLong&) {
                        continue;
                    }
                    EXPECT_EQ(Composed(composer, r), expected)
                        << info.Name << " " << colours.size() << " stops, max " << max << ": "
                        << message;
                }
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

// The search stops early by lightness: over a grid of colours (random colours reach every one)
// it must name what a full scan names, the first by number among equal distances.
TEST(Markups, NearestPaletteColourIsAFullScans) {
    struct TPalette {
        TNearestColour::TPalette Palette;
        int First, End;
        TRgb (*Colour)(int);
    };
    for (const TPalette& p : {TPalette{TNearestColour::IrcBasic, 0, kIrcBasic, IrcColour},
                              TPalette{TNearestColour::IrcExtended, 0, kIrcExtended, IrcColour},
                              TPalette{TNearestColour::Xterm256, 16, 256, XtermColour}}) {
        std::vector<TLab> labs;
        for (int n = p.First; n < p.End; ++n)
            labs.push_back(ToLab(p.Colour(n)));
        const auto scan = [&](TRgb colour) {
            const TLab lab = ToLab(colour);
            int best = p.First;
            double bestDistance = 1e300;
            for (int n = p.First; n < p.End; ++n) {
                const TLab& q = labs[static_cast<std::size_t>(n - p.First)];
                const double d = (q.L - lab.L) * (q.L - lab.L) + (q.A - lab.A) * (q.A - lab.A) +
                                 (q.B - lab.B) * (q.B - lab.B);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = n;
                }
            }
            return best;
        };
        TNearestColour nearest(p.Palette);
        int wrong = 0;
        for (int r = 0; r < 256; r += 5)
            for (int g = 0; g < 256; g += 5)
                for (int b = 0; b < 256; b += 5) {
                    const TRgb colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                      static_cast<std::uint8_t>(b)};
                    if (nearest.Of(colour) != scan(colour) && ++wrong <= 5)
                        ADD_FAILURE() << "palette " << p.Palette << ": " << r << "," << g << ","
                                      << b << " is " << nearest.Of(colour) << ", not "
                                      << scan(colour);
                }
        EXPECT_EQ(wrong, 0) << "palette " << p.Palette;
    }
}

namespace {

// Pieces of messages that change what a line costs: what a markup escapes or ends its element
// on, IRC's comma before a digit, controls, bytes that are not UTF-8 (lone leads, lone
// continuations, a sequence cut short) and characters of several code points.
const std::string kHostile[] = {
    "a", "Z", " ", "\u042F", "<", ">", "&", "[", "]", "\u00A7", "\u00A7l", ",5", ",", "7",
    "\\", "\"", "'", "{", "\x01", "\x02", "\x03", "\x1B", "\r\n", "\t", "\x7F", "\u0085",
    "\xFF", "\xC3", "\x80", "\xAC", "\xE2\x82", "\xF0\x9F", "\U0001F44B\U0001F3FD",
    "\U0001F1FA\U0001F1E6", "\U0001F469\u200D\U0001F469\u200D\U0001F467", "e\u0301",
    "[\u0301", "&\u0301", "<\u0301", "\u00A7\u0301", "1\uFE0F\u20E3", "\u2E39",
};

std::string HostileMessage(std::mt19937& random, std::size_t pieces) {
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kHostile) - 1);
    std::string message;
    for (std::size_t i = 0; i < pieces; ++i)
        message += kHostile[piece(random)];
    return message;
}

// What the plan must give for a limit, from the length of the line of every element count
// (lengths[k], k = 1..n): the most k that fits, or the refusal naming the least line.
struct TExpected {
    std::size_t Elements = 0, Length = 0;
    std::optional<std::size_t> Needed; // nothing fits
};
TExpected MostThatFit(const std::vector<std::size_t>& lengths, std::size_t limit) {
    const std::size_t n = lengths.size() - 1;
    for (std::size_t k = n; k >= std::min<std::size_t>(n, 1); --k) {
        if (lengths[k] <= limit)
            return {k, lengths[k], std::nullopt};
        if (k == 0)
            break;
    }
    return {0, 0, *std::min_element(lengths.begin() + (n > 0), lengths.end())};
}

// Plans the request under each limit and holds the plan to the brute force's answer.
void CheckPlans(const TLineRequest& free, TCountUnit unit, const std::vector<std::size_t>& limits,
                const std::vector<std::size_t>& lengths, const std::string& where) {
    for (const std::size_t limit : limits) {
        TLineRequest r = free;
        r.Limit = {limit, unit};
        const TExpected expected = MostThatFit(lengths, limit);
        TMarkupStream stream;
        stream.Seed(3);
        try {
            const TLineFit fit = stream.Plan(r);
            EXPECT_FALSE(expected.Needed)
                << where << " limit " << limit << " made " << fit.Elements;
            EXPECT_EQ(fit.Characters, lengths.size() - 1) << where;
            EXPECT_EQ(fit.Elements, expected.Elements) << where << " limit " << limit;
            EXPECT_EQ(fit.Length, expected.Length) << where << " limit " << limit;
        } catch (const TLineTooLong& e) {
            ASSERT_TRUE(expected.Needed) << where << " limit " << limit << " refused";
            EXPECT_EQ(e.Needed, *expected.Needed) << where << " limit " << limit;
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

// The lengths of the lines of 1 to n elements, each written to the counting writer; and
// limits around them: each length and one less, for every k of a short message, for a sample
// of a long one.
void BruteForce(const TLineRequest& free, TCountUnit unit, std::mt19937& random,
                const std::string& where) {
    TLineRequest measured = free;
    measured.Limit = {1, unit};
    TMarkupStream stream;
    stream.Seed(3);
    const std::size_t n = stream.Plan(free).Characters;
    std::vector<std::size_t> lengths(n + 1, 0);
    for (std::size_t k = 1; k <= n; ++k)
        lengths[k] = stream.LengthWith(measured, n, k);
    if (n == 0)
        lengths[0] = stream.LengthWith(measured, 0, 0);
    std::vector<std::size_t> limits = {1, lengths[n], lengths[n] + 1};
    std::uniform_int_distribution<std::size_t> pick(1, std::max<std::size_t>(n, 1));
    for (std::size_t i = 1; i <= std::min<std::size_t>(n, 150); ++i) {
        const std::size_t k = n <= 150 ? i : pick(random);
        limits.push_back(lengths[k]);
        limits.push_back(lengths[k] - 1);
    }
    std::erase(limits, 0); // no limit
    CheckPlans(free, unit, limits, lengths, where);
}

std::string Described(const TLineRequest& r, TCountUnit unit) {
    return std::string(MarkupInfo(r.Markup).Name) + " " + std::string(SchemeInfo(r.Scheme).Name) +
           (unit == TCountUnit::Bytes ? " bytes " : " UTF-16 ") + std::to_string(r.Message.size()) +
           " bytes of message: \"" + r.Message.substr(0, 80) + "\"";
}

} // namespace

std::vector<TMarkup> PlannedMarkups() {
    std::vector<TMarkup> markups;
    for (const TMarkupInfo& info : kMarkups)
        if (info.Markup != TMarkup::Html) // planned by its own writer
            markups.push_back(info.Markup);
    return markups;
}

class Planner : public ::testing::TestWithParam<TMarkup> {
  protected:
    // A message of random pieces, or with `period`, a few of them over and over: its
    // characters that end an element or guard a comma then stand evenly spaced.
    void Check(TLineRequest r, TCountUnit unit, std::size_t pieces, std::size_t period = 0) {
        r.Message = HostileMessage(Random, period ? period : pieces);
        if (period)
            for (const std::string pattern = r.Message; r.Message.size() < pieces;)
                r.Message += pattern;
        std::uniform_int_distribution<int> channel(0, 255), stops(2, 5);
        r.Stops.resize(static_cast<std::size_t>(stops(Random)));
        for (TRgb& stop : r.Stops)
            stop = {static_cast<std::uint8_t>(channel(Random)),
                    static_cast<std::uint8_t>(channel(Random)),
                    static_cast<std::uint8_t>(channel(Random))};
        BruteForce(r, unit, Random, Described(r, unit));
    }
    std::mt19937 Random{static_cast<std::uint32_t>(GetParam()) + 2024};
};

// The plan's elements against the lengths of every element count, measured: in every scheme,
// in either unit, for messages of every kind of character up to 2,000 of them; the longest
// in own colours, whose gradient moves with the count, and in one other scheme a markup.
TEST_P(Planner, MostElementsAsEveryCountMeasures) {
    const auto index = static_cast<std::size_t>(GetParam());
    for (const TSchemeInfo& scheme : kSchemes) {
        const TLineRequest r = InMarkup(GetParam(), "", scheme.Scheme);
        for (const TCountUnit unit : {TCountUnit::Utf16, TCountUnit::Bytes})
            for (const std::size_t pieces : {0, 1, 2, 5, 23, 140}) {
                Check(r, unit, pieces);
                if (HasFailure())
                    return;
            }
        Check(r, TCountUnit::Utf16, 400);
        for (const std::size_t period : {1, 2, 3, 5})
            Check(r, TCountUnit::Utf16, 300, period);
        const bool longest = scheme.Kind == TSchemeKind::Own ||
                             &scheme == &kSchemes[index % (std::size(kSchemes) - 1)];
        if (longest)
            Check(r, TCountUnit::Utf16, 1800);
        if (HasFailure())
            return;
    }
}

// Tags and a template cut inside a UTF-8 sequence: where they meet a lone byte of the message
// the two may make one character, which the line's length must count as one.
TEST_P(Planner, FramesCutInsideASequence) {
    const struct {
        const char* Open;
        const char* Close;
        const char* Element;
    } kFrames[] = {
        {"\xE2\x82", "\xAC", "\xE2{c}\x82"},
        {"\xAC", "\xF0\x9F", "\x82\xAC{hex}\xE2{c}\xF0\x9F"},
        {"\xC3", "\x80\xE2", "{r}\xAC{c}\x82{g}"},
        {"\x9F\x91\x8B", "\xF0", "\x9F\x91{c}\x8B"},
        // An element of one byte that completes a lone lead and continuation before it: more
        // elements can make a shorter line than one.
        {"", "", "{c}\xAC"},
    };
    for (const auto& frame : kFrames) {
        if (TagsError(GetParam(), frame.Open, frame.Close))
            continue;
        for (const TSchemeInfo& scheme : kSchemes) {
            TLineRequest r = InMarkup(GetParam(), "", scheme.Scheme);
            r.OpenTags = frame.Open;
            r.CloseTags = frame.Close;
            if (GetParam() == TMarkup::Template)
                r.Element = frame.Element;
            for (const std::size_t pieces : {1, 2, 6, 30, 200}) {
                Check(r, TCountUnit::Utf16, pieces);
                Check(r, TCountUnit::Utf16, pieces, 2);
                if (HasFailure())
                    return;
            }
        }
    }
}

// Chat text of exactly `characters` characters, a hostile piece in every few words.
std::string LongMessage(std::mt19937& random, std::size_t characters) {
    static const std::string kWords[] = {"hello", "chat", "\u0447\u0430\u0442", "ok"};
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1), hostile(0, 5);
    std::string message;
    while (message.size() < 2 * characters) {
        message += kWords[word(random)];
        message += hostile(random) ? " " : HostileMessage(random, 1);
    }
    std::size_t seen = 0, cut = message.size();
    TCharacters walk;
    walk.Walk(message, true, [&](const unsigned char* ch, std::size_t) {
        if (seen++ == characters && cut == message.size())
            cut = static_cast<std::size_t>(reinterpret_cast<const char*>(ch) - message.data());
    });
    message.resize(cut);
    return message;
}

// Long lines under a limit of half their length: the line the plan makes is as long as it
// says and within the limit, and the counting writer finds one element more too long.
TEST_P(Planner, LongLinesWithinTheLimit) {
    for (const std::size_t characters : {std::size_t{100'000}, std::size_t{1'000'000}}) {
        const std::string message = LongMessage(Random, characters);
        for (const TLineScheme scheme : {lsGold, lsRandom, lsOwn}) {
            if (characters > 100'000 && scheme == lsRandom)
                continue;
            TLineRequest r = InMarkup(GetParam(), message, scheme);
            r.Stops = {{255, 0, 0}, {255, 200, 0}, {0, 0, 255}};
            const std::string where = Described(r, TCountUnit::Utf16);
            r.Limit = {Units(ComposeLineSeeded(r, 3), TCountUnit::Utf16) / 2, TCountUnit::Utf16};
            TMarkupStream stream;
            stream.Seed(3);
            const TLineFit fit = stream.Plan(r);
            EXPECT_EQ(fit.Characters, characters) << where;
            ASSERT_LT(fit.Elements, fit.Characters) << where;
            EXPECT_LE(fit.Length, r.Limit.Max) << where;
            EXPECT_EQ(stream.LengthWith(r, fit.Characters, fit.Elements + 1) > r.Limit.Max, true)
                << where << ": " << fit.Elements + 1 << " elements fit";
            EXPECT_EQ(Units(stream.WholeLine(r, fit), TCountUnit::Utf16), fit.Length) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, Planner, ::testing::ValuesIn(PlannedMarkups()),
                         [](const ::testing::TestParamInfo<TMarkup>& info) {
                             return std::string(MarkupInfo(info.param).Name);
                         });
