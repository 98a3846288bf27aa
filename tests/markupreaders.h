// Readers of a line in each markup, written from the markup's own published documentation and
// nothing of the composer's: what a browser (the HTML5 parser gumbo), a forum's BBCode, a
// MiniMessage server, a Bukkit server with a Minecraft client, the game's JSON text (read by
// nlohmann's JSON parser), an IRC client (mIRC's colour codes as modern.ircdocs.horse
// describes them) or a terminal (ECMA-48 and xterm's control sequences) would show. Each reads
// a line to pieces of text with their colour and weight, and names everything that would act
// beyond the colours, the weight and the frame, or that the target would refuse ("strays").
// Of the composer's they take only the table of markups, to find each markup's reader by it.
// Shared by the markup tests, the previews' readers' tests and the fuzzer.
#pragma once

#include "colours.h"
#include "markups/markups.h"

#include <gumbo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace markupreaders {

struct TPiece {
    std::string Text;
    std::optional<TRgb> Colour; // none: the reader's own colour
    int Index = -1;             // the palette number that gave the colour (IRC, 256 colours)
    bool Bold = false;
    bool Opens = false; // a colour code or colour tag begins an element here
};

struct TReading {
    std::vector<TPiece> Pieces;
    // Codes, tags and bytes that would act beyond colours, weight and frame, or that the
    // target would not show as text; empty for a good line.
    std::vector<std::string> Strays;
    std::optional<std::string> Size; // html, css (in px) and bbcode: the size the frame sets
    std::size_t Depth = 0; // minimessage: the most tags open at once while reading

    std::string Text() const {
        std::string out;
        for (const TPiece& p : Pieces)
            out += p.Text;
        return out;
    }
    std::size_t Elements() const {
        return static_cast<std::size_t>(
            std::count_if(Pieces.begin(), Pieces.end(), [](const TPiece& p) { return p.Opens; }));
    }
};

inline TRgb Rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex)};
}

inline std::string Hex(TRgb c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", c.Red, c.Green, c.Blue);
    return out;
}

inline int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Six hex digits, any case.
inline std::optional<TRgb> ReadHex6(std::string_view s) {
    if (s.size() != 6)
        return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        if (HexDigit(c) < 0)
            return std::nullopt;
        v = v << 4 | static_cast<std::uint32_t>(HexDigit(c));
    }
    return Rgb(v);
}

inline char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

inline std::string HexByte(unsigned char b) {
    char out[5];
    std::snprintf(out, sizeof out, "\\x%02X", b);
    return out;
}

inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// ---------------------------------------------------------------------------------------------
// UTF-8, two ways.

// The code point at `at` by RFC 3629 (no overlong forms, no surrogates, nothing past U+10FFFF);
// a byte that begins no well-formed sequence is invalid on its own (Length 1).
struct TCodePoint {
    char32_t Value = 0;
    std::size_t Length = 1;
    bool Valid = false;
};

inline TCodePoint NextCodePoint(std::string_view s, std::size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    if (b < 0x80)
        return {b, 1, true};
    std::size_t needed = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    char32_t value = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        needed = 2;
        value = b & 0x0F;
        lower = b == 0xE0 ? 0xA0 : 0x80;
        upper = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        needed = 3;
        value = b & 0x07;
        lower = b == 0xF0 ? 0x90 : 0x80;
        upper = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {b, 1, false};
    }
    for (std::size_t i = 1; i <= needed; ++i) {
        if (at + i >= s.size())
            return {b, 1, false};
        const auto c = static_cast<unsigned char>(s[at + i]);
        if (c < (i == 1 ? lower : 0x80) || c > (i == 1 ? upper : 0xBF))
            return {b, 1, false};
        value = value << 6 | (c & 0x3F);
    }
    return {value, needed + 1, true};
}

// The code points a browser decodes from bytes (the WHATWG Encoding standard's UTF-8 decoder):
// each maximal ill-formed part becomes one U+FFFD.
inline std::u32string BrowserDecode(std::string_view s) {
    std::u32string out;
    std::size_t needed = 0, seen = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    char32_t value = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (needed == 0) {
            ++i;
            if (b < 0x80) {
                out += b;
            } else if (b >= 0xC2 && b <= 0xDF) {
                needed = 1;
                value = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                lower = b == 0xE0 ? 0xA0 : 0x80;
                upper = b == 0xED ? 0x9F : 0xBF;
                needed = 2;
                value = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                lower = b == 0xF0 ? 0x90 : 0x80;
                upper = b == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                value = b & 0x07;
            } else {
                out += U'\uFFFD';
            }
            continue;
        }
        if (b < lower || b > upper) {
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            out += U'\uFFFD';
            continue; // the byte is read again
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        value = value << 6 | (b & 0x3F);
        if (++seen == needed) {
            out += value;
            needed = seen = 0;
        }
    }
    if (needed)
        out += U'\uFFFD';
    return out;
}

// ---------------------------------------------------------------------------------------------
// Palettes.

// mIRC's colours: 0-15 as mirc.com/colors.html and modern.ircdocs.horse give them, 16-98 the
// extended colours mIRC 7.51 added (the table on mirc.com/colors.html).
inline constexpr std::uint32_t kIrcPalette[99] = {
    0xFFFFFF, 0x000000, 0x00007F, 0x009300, 0xFF0000, 0x7F0000, 0x9C009C, 0xFC7F00,
    0xFFFF00, 0x00FC00, 0x009393, 0x00FFFF, 0x0000FC, 0xFF00FF, 0x7F7F7F, 0xD2D2D2,
    // 16-27
    0x470000, 0x472100, 0x474700, 0x324700, 0x004700, 0x00472C, 0x004747, 0x002747,
    0x000047, 0x2E0047, 0x470047, 0x47002A,
    // 28-39
    0x740000, 0x743A00, 0x747400, 0x517400, 0x007400, 0x007449, 0x007474, 0x004074,
    0x000074, 0x4B0074, 0x740074, 0x740045,
    // 40-51
    0xB50000, 0xB56300, 0xB5B500, 0x7DB500, 0x00B500, 0x00B571, 0x00B5B5, 0x0063B5,
    0x0000B5, 0x7500B5, 0xB500B5, 0xB5006B,
    // 52-63
    0xFF0000, 0xFF8C00, 0xFFFF00, 0xB2FF00, 0x00FF00, 0x00FFA0, 0x00FFFF, 0x008CFF,
    0x0000FF, 0xA500FF, 0xFF00FF, 0xFF0098,
    // 64-75
    0xFF5959, 0xFFB459, 0xFFFF71, 0xCFFF60, 0x6FFF6F, 0x65FFC9, 0x6DFFFF, 0x59B4FF,
    0x5959FF, 0xC459FF, 0xFF66FF, 0xFF59BC,
    // 76-87
    0xFF9C9C, 0xFFD39C, 0xFFFF9C, 0xE2FF9C, 0x9CFF9C, 0x9CFFDB, 0x9CFFFF, 0x9CD3FF,
    0x9C9CFF, 0xDC9CFF, 0xFF9CFF, 0xFF94D3,
    // 88-98
    0x000000, 0x131313, 0x282828, 0x363636, 0x4D4D4D, 0x656565, 0x818181, 0x9F9F9F,
    0xBCBCBC, 0xE2E2E2, 0xFFFFFF};

// 99 is the client's default colour; past it there is no colour.
inline std::optional<TRgb> IrcColour(int n) {
    if (n < 0 || n > 98)
        return std::nullopt;
    return Rgb(kIrcPalette[n]);
}

// xterm's 256 colours (its 256colres.pl): 16-231 a 6x6x6 cube whose levels are 0 and then
// 55 + 40 a step, 232-255 greys from 8 by 10. 0-15 follow the user's theme: no fixed colour.
inline std::optional<TRgb> XtermColour(int n) {
    if (n >= 16 && n <= 231) {
        const auto level = [](int i) { return static_cast<std::uint8_t>(i ? i * 40 + 55 : 0); };
        const int c = n - 16;
        return TRgb{level(c / 36), level(c / 6 % 6), level(c % 6)};
    }
    if (n >= 232 && n <= 255) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (n - 232));
        return TRgb{grey, grey, grey};
    }
    return std::nullopt;
}

// Minecraft's sixteen colour codes 0-9 and a-f (the Minecraft Wiki's formatting codes page).
inline constexpr std::uint32_t kMinecraftColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xFFAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

inline constexpr std::string_view kMinecraftNames[16] = {
    "black", "dark_blue", "dark_green", "dark_aqua",    "dark_red", "dark_purple",
    "gold",  "gray",      "dark_gray",  "blue",         "green",    "aqua",
    "red",   "light_purple", "yellow",  "white"};

// The section sign that begins each of the game's formatting codes.
inline constexpr std::string_view kSection = "\u00A7";

// The formatting codes after it (the Minecraft Wiki's formatting codes page), in either case:
// 0-9 and a-f the colours, k-o the decorations (l is bold), r the reset.
inline bool IsFormattingCode(char c) {
    c = Lower(c);
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'k' && c <= 'o') ||
           c == 'r';
}

// ---------------------------------------------------------------------------------------------
// OKLab (Björn Ottosson, "A perceptual color space for image processing", 2020): sRGB's
// transfer function undone, then his two matrices around a cube root.
struct TLab {
    double L = 0, A = 0, B = 0;
};

inline TLab Oklab(TRgb c) {
    const auto linear = [](std::uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c.Red), g = linear(c.Green), b = linear(c.Blue);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

inline double OklabDistance(TRgb x, TRgb y) {
    const TLab a = Oklab(x), b = Oklab(y);
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.A - b.A) * (a.A - b.A) +
                     (a.B - b.B) * (a.B - b.B));
}

// ---------------------------------------------------------------------------------------------
// Building a reading.

class TBuilder {
  public:
    explicit TBuilder(TReading& out) : Out(out) {}

    // A colour code or colour tag: an element begins, even in the colour before it.
    void Open() { Out.Pieces.push_back({"", Colour, Index, Bold, true}); }

    void Text(std::string_view s) {
        if (s.empty())
            return;
        if (!Out.Pieces.empty()) {
            TPiece& last = Out.Pieces.back();
            if (last.Opens && last.Text.empty() && last.Colour == Colour && last.Index == Index) {
                // Tags between a colour code and its text (bold after every colour code) still
                // belong to the element.
                last.Bold = Bold;
            }
            if (last.Colour == Colour && last.Index == Index && last.Bold == Bold) {
                last.Text += s;
                return;
            }
        }
        Out.Pieces.push_back({std::string(s), Colour, Index, Bold, false});
    }

    void Stray(std::string what) { Out.Strays.push_back(std::move(what)); }

    std::optional<TRgb> Colour;
    int Index = -1;
    bool Bold = false;

  private:
    TReading& Out;
};

// ---------------------------------------------------------------------------------------------
// HTML and CSS, as a browser's HTML5 parser builds the document.

// The character references our lines may hold (the five of XML and numeric ones); a browser
// knows more, which the reader's own check against the parser's text would show.
inline std::string DecodeReferences(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            const std::size_t semicolon = s.find(';', i);
            if (semicolon != std::string_view::npos && semicolon - i <= 10) {
                const std::string_view name = s.substr(i + 1, semicolon - i - 1);
                static constexpr std::pair<std::string_view, char> kNamed[] = {
                    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
                bool done = false;
                for (const auto& [n, c] : kNamed)
                    if (name == n) {
                        out += c;
                        done = true;
                    }
                if (!done && name.size() > 1 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    char32_t v = 0;
                    bool digits = name.size() > (hex ? 2u : 1u);
                    for (char c : name.substr(hex ? 2 : 1)) {
                        const int d = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
                        digits = digits && d >= 0 && v < 0x110000;
                        v = v * (hex ? 16 : 10) + static_cast<char32_t>(d < 0 ? 0 : d);
                    }
                    if (digits && v < 0x110000) {
                        AppendUtf8(out, v);
                        done = true;
                    }
                }
                if (done) {
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

// The text a browser shows for text it read: line breaks as LF, NUL dropped, the other
// controls, the noncharacters and what is not UTF-8 as U+FFFD.
inline std::string BrowserShown(std::string_view text) {
    std::string out;
    const std::u32string decoded = BrowserDecode(text);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const char32_t c = decoded[i];
        if (c == 0)
            continue;
        if (c == '\r') {
            out += '\n';
            if (i + 1 < decoded.size() && decoded[i + 1] == '\n')
                ++i;
        } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f') || (c >= 0x7F && c < 0xA0) ||
                   (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
            AppendUtf8(out, U'\uFFFD');
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

class THtmlReader {
  public:
    enum TKind { Font, Span };
    THtmlReader(std::string_view line, TKind kind, const std::vector<std::string>& tags,
                TReading& out)
        : Line(line), Kind(kind), Tags(tags), Out(out), B(out) {}

    void Run() {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, Line.data(), Line.size());
        Walk(output->document);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }

  private:
    static std::string Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == ';'))
            s.remove_suffix(1);
        return std::string(s);
    }

    // The one declaration of a style attribute, as property and value.
    static std::optional<std::pair<std::string, std::string>> Declaration(std::string_view style) {
        const std::string d = Trim(style);
        const std::size_t colon = d.find(':');
        if (colon == std::string::npos || d.find(';') != std::string::npos)
            return std::nullopt;
        return std::pair{LowerAscii(Trim(d.substr(0, colon))), Trim(d.substr(colon + 1))};
    }

    // Text the element holds, as the bytes of the line: NUL and line breaks stay as they were
    // typed, and the parser's reading of the same text is checked against it.
    void LeafText(const GumboElement& e) {
        std::string shown;
        for (unsigned i = 0; i < e.children.length; ++i)
            shown += static_cast<const GumboNode*>(e.children.data[i])->v.text.text;
        const char* from = e.original_tag.data + e.original_tag.length;
        const char* to = e.original_end_tag.data;
        const std::string text = DecodeReferences(std::string_view(from, to - from));
        if (BrowserShown(text) != shown)
            B.Stray("text shown as \"" + shown + "\" for \"" + text + "\"");
        B.Text(text);
    }

    static bool IsLeaf(const GumboElement& e) {
        if (e.original_tag.length == 0 || e.original_end_tag.length == 0)
            return false;
        for (unsigned i = 0; i < e.children.length; ++i) {
            const auto type = static_cast<const GumboNode*>(e.children.data[i])->type;
            if (type != GUMBO_NODE_TEXT && type != GUMBO_NODE_WHITESPACE)
                return false;
        }
        return true;
    }

    void Children(const GumboElement& e) {
        for (unsigned i = 0; i < e.children.length; ++i)
            Walk(static_cast<const GumboNode*>(e.children.data[i]));
    }

    void Walk(const GumboNode* node) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            const GumboStringPiece& raw = node->v.text.original_text;
            const std::string text = DecodeReferences(std::string_view(raw.data, raw.length));
            if (BrowserShown(text) != node->v.text.text)
                B.Stray(std::string("text shown as \"") + node->v.text.text + "\"");
            B.Text(text);
            return;
        }
        case GUMBO_NODE_COMMENT:
            B.Stray("<!--" + std::string(node->v.text.text) + "-->");
            return;
        case GUMBO_NODE_DOCUMENT:
            for (unsigned i = 0; i < node->v.document.children.length; ++i)
                Walk(static_cast<const GumboNode*>(node->v.document.children.data[i]));
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        }
        const GumboElement& e = node->v.element;
        const std::string name = e.tag == GUMBO_TAG_UNKNOWN
                                     ? LowerAscii(std::string_view(e.original_tag.data,
                                                                   e.original_tag.length))
                                     : gumbo_normalized_tagname(e.tag);
        const GumboAttribute* only =
            e.attributes.length == 1 ? static_cast<const GumboAttribute*>(e.attributes.data[0])
                                     : nullptr;
        std::optional<TRgb> colour;
        std::optional<std::string> size;
        bool known = false, bold = false;
        if (e.tag == GUMBO_TAG_HTML || e.tag == GUMBO_TAG_HEAD || e.tag == GUMBO_TAG_BODY) {
            known = e.attributes.length == 0; // the parser's own, unless typed with attributes
        } else if (Kind == Font && e.tag == GUMBO_TAG_FONT && only) {
            const std::string_view attr = only->name, value = only->value;
            if (attr == "color" && value.size() == 7 && value[0] == '#' &&
                (colour = ReadHex6(value.substr(1))))
                known = true;
            else if (attr == "size")
                known = bool(size = std::string(value));
        } else if (Kind == Span && e.tag == GUMBO_TAG_SPAN && only &&
                   std::string_view(only->name) == "style") {
            if (const auto d = Declaration(only->value)) {
                if (d->first == "color" && d->second.size() == 7 && d->second[0] == '#' &&
                    (colour = ReadHex6(d->second.substr(1))))
                    known = true;
                else if (d->first == "font-size")
                    known = bool(size = d->second);
            }
        } else if (e.attributes.length == 0 && (e.tag == GUMBO_TAG_B || e.tag == GUMBO_TAG_STRONG)) {
            known = bold = true;
        } else if (e.attributes.length == 0) {
            known = std::find(Tags.begin(), Tags.end(), name) != Tags.end();
        }
        if (!known) {
            std::string stray = "<" + name;
            for (unsigned i = 0; i < e.attributes.length; ++i) {
                const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
                stray += std::string(" ") + a->name + "=\"" + a->value + "\"";
            }
            B.Stray(stray + ">");
        }
        if (size) {
            if (Out.Size)
                B.Stray("a second size " + *size);
            Out.Size = size;
        }
        const auto saved = B.Colour;
        const bool savedBold = B.Bold;
        if (colour) {
            B.Colour = colour;
            B.Open();
        }
        B.Bold = B.Bold || bold;
        if (colour && IsLeaf(e))
            LeafText(e);
        else
            Children(e);
        B.Colour = saved;
        B.Bold = savedBold;
    }

    std::string_view Line;
    TKind Kind;
    const std::vector<std::string>& Tags;
    TReading& Out;
    TBuilder B;
};

// `tags`: the elements the user's own tags make, which change nothing (b is bold anyway).
inline TReading ReadHtml(std::string_view line, const std::vector<std::string>& tags = {"b"}) {
    TReading out;
    THtmlReader(line, THtmlReader::Font, tags, out).Run();
    return out;
}

inline TReading ReadCss(std::string_view line, const std::vector<std::string>& tags = {"b"}) {
    TReading out;
    THtmlReader(line, THtmlReader::Span, tags, out).Run();
    return out;
}

// ---------------------------------------------------------------------------------------------
// BBCode, as phpBB's guide describes it: [b]...[/b], [color=#RRGGBB]...[/color] (or a colour's
// name), [size=N]...[/size]. A tag is [name], [name=value] or [/name]; a "[" that begins none
// is text. Tags nobody asked for are strays, whether the forum knows them or not.
inline TReading ReadBbCode(std::string_view line) {
    TReading out;
    TBuilder b(out);
    std::vector<std::optional<TRgb>> colours;
    int bold = 0;
    std::size_t text = 0; // where the text not yet given to the builder began
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '[')
            continue;
        std::size_t j = i + 1;
        const bool closing = j < line.size() && line[j] == '/';
        j += closing;
        const std::size_t nameFrom = j;
        while (j < line.size() && ((line[j] >= 'a' && line[j] <= 'z') ||
                                   (line[j] >= 'A' && line[j] <= 'Z') || line[j] == '*'))
            ++j;
        if (j == nameFrom)
            continue;
        const std::string name = LowerAscii(line.substr(nameFrom, j - nameFrom));
        std::optional<std::string> value;
        if (!closing && j < line.size() && line[j] == '=') {
            const std::size_t end = line.find_first_of("[]", j + 1);
            if (end == std::string_view::npos || line[end] != ']')
                continue;
            value = std::string(line.substr(j + 1, end - j - 1));
            j = end;
        }
        if (j >= line.size() || line[j] != ']')
            continue;
        b.Text(line.substr(text, i - text));
        text = j + 1;
        const std::string tag(line.substr(i, j + 1 - i));
        if (name == "color" && !closing && value) {
            std::optional<TRgb> c;
            if (value->size() == 7 && (*value)[0] == '#')
                c = ReadHex6(std::string_view(*value).substr(1));
            if (!c)
                b.Stray(tag);
            colours.push_back(c);
            b.Colour = c;
            b.Open();
        } else if (name == "color" && closing) {
            if (colours.empty())
                b.Stray(tag);
            else
                colours.pop_back();
            b.Colour = colours.empty() ? std::nullopt : colours.back();
        } else if (name == "b" && !value) {
            bold += closing ? -1 : 1;
            if (bold < 0) {
                b.Stray(tag);
                bold = 0;
            }
            b.Bold = bold > 0;
        } else if (name == "size" && !closing && value) {
            if (out.Size)
                b.Stray(tag);
            out.Size = value;
        } else if (!(name == "size" && closing)) {
            b.Stray(tag);
        }
        i = j;
    }
    b.Text(line.substr(text));
    return out;
}

// ---------------------------------------------------------------------------------------------
// MiniMessage (the Adventure documentation's format page): tags in < >, a colour as <#RRGGBB>,
// <color:...>, <colour:...>, <c:...> or one of the sixteen names, bold as <b> or <bold>,
// closed by </name> (closing a tag closes the ones opened inside it) or all by <reset>. In
// text a backslash escapes "<" and itself; any other backslash is text. An unescaped "<" in
// our lines can only be a tag: one that is not ours is a stray.

// MiniMessage refuses a whole string in which a section sign comes right before a formatting
// code, anywhere in it ("Legacy formatting codes have been detected"): the code, or none.
inline std::optional<std::string> MiniMessageRefusal(std::string_view line) {
    for (std::size_t i = line.find(kSection); i != std::string_view::npos;
         i = line.find(kSection, i + kSection.size())) {
        const std::size_t code = i + kSection.size();
        if (code < line.size() && IsFormattingCode(line[code]))
            return std::string(line.substr(i, kSection.size() + 1));
    }
    return std::nullopt;
}

// Its parser recurses once for each tag open around the text, so a line must not nest
// without bound: the reading's Depth is the most tags open at once.
inline TReading ReadMiniMessage(std::string_view line) {
    TReading out;
    if (const auto code = MiniMessageRefusal(line)) {
        out.Strays.push_back("refused: legacy code " + *code);
        return out;
    }
    TBuilder b(out);
    struct TOpen {
        std::string Name;
        std::optional<TRgb> Colour;
        bool Bold = false;
    };
    std::vector<TOpen> open;
    const auto restate = [&] {
        out.Depth = std::max(out.Depth, open.size());
        b.Colour = std::nullopt;
        b.Bold = false;
        for (const TOpen& o : open) {
            if (o.Colour)
                b.Colour = o.Colour;
            b.Bold = b.Bold || o.Bold;
        }
    };
    const auto colourOf = [](std::string_view v) -> std::optional<TRgb> {
        if (v.size() == 7 && v[0] == '#')
            return ReadHex6(v.substr(1));
        std::string name = LowerAscii(v);
        if (name == "grey" || name == "dark_grey")
            name.replace(name.size() - 2, 1, "a");
        for (int i = 0; i < 16; ++i)
            if (name == kMinecraftNames[i])
                return Rgb(kMinecraftColours[i]);
        return std::nullopt;
    };
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '<' || line[i + 1] == '\\')) {
            text += line[i + 1];
            i += 2;
            continue;
        }
        if (c != '<') {
            text += c;
            ++i;
            continue;
        }
        b.Text(text);
        text.clear();
        const std::size_t close = line.find('>', i);
        if (close == std::string_view::npos || line.find('<', i + 1) < close) {
            b.Stray("unescaped <");
            text += c;
            ++i;
            continue;
        }
        const std::string tag(line.substr(i + 1, close - i - 1));
        i = close + 1;
        const std::string name = LowerAscii(tag);
        const auto verbose = [&](std::string_view prefix) {
            return name.rfind(prefix, 0) == 0 ? std::optional(tag.substr(prefix.size()))
                                              : std::nullopt;
        };
        static constexpr std::string_view kOtherDecorations[] = {
            "italic", "em", "i", "underlined", "u", "strikethrough", "st", "obfuscated", "obf"};
        if (name.empty()) {
            b.Stray("<>");
        } else if (name[0] == '/') {
            std::string closed = name.substr(1);
            if (closed == "bold")
                closed = "b";
            auto at = std::find_if(open.rbegin(), open.rend(),
                                   [&](const TOpen& o) { return o.Name == closed; });
            if (at == open.rend())
                b.Stray("<" + tag + ">");
            else
                open.erase(std::prev(at.base()), open.end());
            restate();
        } else if (name == "b" || name == "bold") {
            open.push_back({"b", std::nullopt, true});
            restate();
        } else if (name == "reset") {
            open.clear();
            restate();
        } else if (std::optional<TRgb> colour = colourOf(tag)) {
            open.push_back({name, colour, false});
            restate();
            b.Open();
        } else if (const auto v = verbose("color:") ? verbose("color:")
                                  : verbose("colour:") ? verbose("colour:")
                                                       : verbose("c:")) {
            const std::optional<TRgb> c = colourOf(*v);
            if (!c)
                b.Stray("<" + tag + ">");
            open.push_back({name.substr(0, name.find(':')), c, false});
            restate();
            b.Open();
        } else if (std::find(std::begin(kOtherDecorations), std::end(kOtherDecorations), name) !=
                   std::end(kOtherDecorations)) {
            open.push_back({name, std::nullopt, false});
            restate();
        } else {
            b.Stray("<" + tag + ">");
        }
    }
    b.Text(text);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Minecraft's legacy codes, as a server and the game read them: forwards, a "§" and whatever
// character follows it making one code (the client's own reading of legacy text, and
// BungeeCord's TextComponent.fromLegacy on a Spigot server). 0-9 and a-f set a colour and, in
// Java Edition, end the formatting before it; k-o format (l is bold); r resets; "§x" followed
// by six "§" and a hex digit each is Spigot's hex colour, which ends the formatting too. Any
// other code is dropped with its character, as is a "§" at the very end: our lines have none
// of either, so they are strays here.
// Before that the server turns a player's or a plugin's "&" codes into "§" ones: a hex
// plugin (EssentialsX and the like) "&#RRGGBB" into "§x§R§R§G§G§B§B", then Bukkit's
// ChatColor.translateAlternateColorCodes('&', ...) an "&" followed by one of 0-9a-fk-orx, in
// either case, into "§" and that character in lower case; any other "&" stays.
inline std::string TranslateHashHex(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "&#") == 0 && ReadHex6(line.substr(i + 2, 6))) {
            out += std::string(kSection) + "x";
            for (char h : line.substr(i + 2, 6))
                out += std::string(kSection) + h;
            i += 7;
            continue;
        }
        out += line[i];
    }
    return out;
}

inline std::string TranslateAlternateColorCodes(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '&' && i + 1 < line.size() &&
            (IsFormattingCode(line[i + 1]) || Lower(line[i + 1]) == 'x')) {
            out += kSection;
            out += Lower(line[i + 1]);
            ++i;
            continue;
        }
        out += line[i];
    }
    return out;
}

inline TReading ReadLegacyForwards(std::string_view line) {
    TReading out;
    TBuilder b(out);
    std::string text;
    const auto flush = [&] {
        b.Text(text);
        text.clear();
    };
    const auto sectionAt = [&](std::size_t at) {
        return line.compare(at, kSection.size(), kSection) == 0;
    };
    for (std::size_t i = 0; i < line.size();) {
        if (!sectionAt(i)) {
            text += line[i++];
            continue;
        }
        const std::size_t at = i + kSection.size();
        if (at == line.size()) {
            b.Stray("\u00A7 at the end");
            break;
        }
        // The code is one character whatever it is: a "§" too, or a byte that is not UTF-8.
        const TCodePoint cp = NextCodePoint(line, at);
        const std::string_view taken = line.substr(at, cp.Length);
        const char code = cp.Length == 1 ? Lower(line[at]) : '\0';
        i = at + cp.Length;
        flush();
        if (code == 'x') {
            std::string digits;
            std::size_t next = i;
            while (digits.size() < 6 && sectionAt(next) && next + kSection.size() < line.size() &&
                   HexDigit(line[next + kSection.size()]) >= 0) {
                digits += line[next + kSection.size()];
                next += kSection.size() + 1;
            }
            if (digits.size() == 6) {
                b.Colour = ReadHex6(digits);
                b.Bold = false;
                b.Open();
                i = next;
            } else {
                b.Stray("\u00A7x without six digits"); // dropped; what follows is read on
            }
        } else if ((code >= '0' && code <= '9') || (code >= 'a' && code <= 'f')) {
            b.Colour = Rgb(kMinecraftColours[HexDigit(code)]);
            b.Bold = false;
            b.Open();
        } else if (code == 'l') {
            b.Bold = true;
        } else if (code == 'r') {
            b.Colour = std::nullopt;
            b.Bold = false;
        } else if (!(code >= 'k' && code <= 'o')) { // other formatting: nothing colours show
            b.Stray("unknown code \u00A7" + std::string(taken));
        }
    }
    flush();
    return out;
}

inline TReading ReadAmpersand(std::string_view line) {
    return ReadLegacyForwards(TranslateAlternateColorCodes(TranslateHashHex(line)));
}
inline TReading ReadSpigot(std::string_view line) {
    return ReadLegacyForwards(TranslateAlternateColorCodes(line));
}
inline TReading ReadSection(std::string_view line) {
    return ReadLegacyForwards(line);
}

// ---------------------------------------------------------------------------------------------
// The game's JSON text (the Minecraft Wiki's raw JSON text format), read by a real JSON parser:
// the line must be JSON (RFC 8259, UTF-8, nothing after the value). A component is a string
// (its text), a list (the first the parent, the rest its children, which take its style) or
// an object with "text" and optionally "color" (#RRGGBB or one of the sixteen names), "bold",
// "italic", "underlined", "strikethrough", "obfuscated" (true or false) and "extra" (children).
// Anything else would act or show other than text (clickEvent, hoverEvent, insertion,
// translate, score, selector, keybind, nbt, font): a stray, as is a key given twice.
class TJsonReader {
  public:
    explicit TJsonReader(TReading& out) : B(out) {}

    void Run(std::string_view line) {
        using json = nlohmann::json;
        std::vector<std::set<std::string>> keys; // the keys of each object being read
        const json::parser_callback_t seen = [&](int, json::parse_event_t event, json& parsed) {
            if (event == json::parse_event_t::object_start)
                keys.emplace_back();
            else if (event == json::parse_event_t::object_end)
                keys.pop_back();
            else if (event == json::parse_event_t::key &&
                     !keys.back().insert(parsed.get<std::string>()).second)
                B.Stray("\"" + parsed.get<std::string>() + "\" twice");
            return true;
        };
        json doc;
        try {
            doc = json::parse(line.begin(), line.end(), seen);
        } catch (const json::parse_error&) {
            B.Stray("not JSON");
            return;
        }
        Component(doc, {});
    }

  private:
    struct TStyle {
        std::optional<TRgb> Colour;
        bool Bold = false;
    };

    static std::optional<TRgb> ColourOf(const std::string& v) {
        if (v.size() == 7 && v[0] == '#')
            return ReadHex6(std::string_view(v).substr(1));
        for (int i = 0; i < 16; ++i)
            if (v == kMinecraftNames[i])
                return Rgb(kMinecraftColours[i]);
        return std::nullopt;
    }

    void Text(const std::string& text, const TStyle& style, bool opens) {
        B.Colour = style.Colour;
        B.Bold = style.Bold;
        if (opens)
            B.Open();
        B.Text(text);
    }

    // Any component; returns the style its children take.
    TStyle Component(const nlohmann::json& c, TStyle style) {
        if (c.is_string()) {
            Text(c.get<std::string>(), style, false);
        } else if (c.is_array()) {
            if (c.empty()) {
                B.Stray("an empty list");
                return style;
            }
            const TStyle parent = Component(c.front(), style);
            for (std::size_t i = 1; i < c.size(); ++i)
                Component(c[i], parent);
        } else if (c.is_object()) {
            return Object(c, style);
        } else {
            B.Stray("a component " + c.dump());
        }
        return style;
    }

    TStyle Object(const nlohmann::json& c, TStyle style) {
        static constexpr std::string_view kDecorations[] = {"italic", "underlined",
                                                            "strikethrough", "obfuscated"};
        bool opens = false;
        for (const auto& [key, value] : c.items()) {
            if (key == "text" || key == "extra")
                continue;
            if (key == "color") {
                const auto colour =
                    value.is_string() ? ColourOf(value.get<std::string>()) : std::nullopt;
                if (!colour)
                    B.Stray("color " + value.dump());
                style.Colour = colour;
                opens = true;
            } else if (key == "bold" || std::find(std::begin(kDecorations), std::end(kDecorations),
                                                  key) != std::end(kDecorations)) {
                if (!value.is_boolean())
                    B.Stray(key + " " + value.dump());
                else if (key == "bold")
                    style.Bold = value.get<bool>();
            } else {
                B.Stray(key);
            }
        }
        const auto text = c.find("text");
        if (text == c.end() || !text->is_string())
            B.Stray("no text");
        else
            Text(text->get<std::string>(), style, opens);
        if (const auto extra = c.find("extra"); extra != c.end()) {
            if (!extra->is_array() || extra->empty())
                B.Stray("extra " + extra->dump());
            else
                for (const auto& child : *extra)
                    Component(child, style);
        }
        return style;
    }

    TBuilder B;
};

inline TReading ReadJson(std::string_view line) {
    TReading out;
    TJsonReader(out).Run(line);
    return out;
}

// ---------------------------------------------------------------------------------------------
// IRC formatting (modern.ircdocs.horse/formatting, mIRC's colors page): 0x02 toggles bold;
// 0x03 followed by one or two digits sets the text colour, then "," and one or two digits
// the background; 0x03 alone resets the colours, and a "," not followed by a digit is text;
// 99 is the default colour; 0x04 takes six hex digits; 0x0F resets everything. Italics,
// underline, strikethrough, monospace and reverse would act on the text: strays here, as is
// every other C0 control: CR, LF and NUL end or break a message, \x01 begins a CTCP request
// (an ACTION, a VERSION query), the bell rings and ESC reaches a terminal client's terminal.
inline TReading ReadIrc(std::string_view line) {
    TReading out;
    TBuilder b(out);
    const auto isDigit = [&](std::size_t at) {
        return at < line.size() && line[at] >= '0' && line[at] <= '9';
    };
    const auto number = [&](std::size_t& at) {
        int n = line[at++] - '0';
        if (isDigit(at))
            n = n * 10 + (line[at++] - '0');
        return n;
    };
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20) {
            text += line[i++];
            continue;
        }
        b.Text(text);
        text.clear();
        ++i;
        if (c == 0x02) {
            b.Bold = !b.Bold;
        } else if (c == 0x03) {
            if (!isDigit(i)) {
                b.Colour = std::nullopt;
                b.Index = -1;
                continue;
            }
            const int fg = number(i);
            if (i + 1 < line.size() && line[i] == ',' && isDigit(i + 1)) {
                ++i;
                b.Stray("background " + std::to_string(number(i)));
            }
            b.Colour = IrcColour(fg);
            b.Index = fg;
            b.Open();
        } else if (c == 0x04) {
            const std::optional<TRgb> rgb =
                i + 6 <= line.size() ? ReadHex6(line.substr(i, 6)) : std::nullopt;
            b.Stray("hex colour");
            if (rgb) {
                i += 6;
                b.Colour = rgb;
                b.Index = -1;
                b.Open();
            }
        } else if (c == 0x0F) {
            b.Colour = std::nullopt;
            b.Index = -1;
            b.Bold = false;
        } else {
            b.Stray("control " + HexByte(c));
        }
    }
    b.Text(text);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Terminals (ECMA-48; xterm's ctlseqs for SGR 38): a control sequence is ESC [, parameter bytes
// 0x30-0x3F, intermediate bytes 0x20-0x2F and a final byte 0x40-0x7E; SGR ends in "m". SGR 0
// (or none) resets, 1 is bold, 22 normal intensity, 38;2;R;G;B a direct colour, 38;5;N a colour
// of the 256, 39 the default colour. Anything else a terminal would act on is a stray: other
// sequences, C0 controls but tab, DEL, C1 controls (U+0080-U+009F) and bytes that are not
// UTF-8.
inline TReading ReadAnsi(std::string_view line) {
    TReading out;
    TBuilder b(out);
    std::string text;
    const auto sgr = [&](std::string_view params) {
        std::vector<int> p;
        std::size_t from = 0;
        for (;;) {
            const std::size_t semicolon = params.find(';', from);
            const std::string_view one = params.substr(from, semicolon - from);
            int v = 0;
            for (char c : one)
                v = v * 10 + (c - '0');
            p.push_back(one.size() > 3 ? 1000 : v);
            if (semicolon == std::string_view::npos)
                break;
            from = semicolon + 1;
        }
        for (std::size_t k = 0; k < p.size(); ++k) {
            if (p[k] == 0) {
                b.Colour = std::nullopt;
                b.Index = -1;
                b.Bold = false;
            } else if (p[k] == 1) {
                b.Bold = true;
            } else if (p[k] == 22) {
                b.Bold = false;
            } else if (p[k] == 39) {
                b.Colour = std::nullopt;
                b.Index = -1;
            } else if (p[k] == 38 && k + 4 < p.size() && p[k + 1] == 2 && p[k + 2] <= 255 &&
                       p[k + 3] <= 255 && p[k + 4] <= 255) {
                b.Colour = TRgb{static_cast<std::uint8_t>(p[k + 2]),
                                static_cast<std::uint8_t>(p[k + 3]),
                                static_cast<std::uint8_t>(p[k + 4])};
                b.Index = -1;
                b.Open();
                k += 4;
            } else if (p[k] == 38 && k + 2 < p.size() && p[k + 1] == 5 && p[k + 2] <= 255) {
                b.Colour = XtermColour(p[k + 2]);
                b.Index = p[k + 2];
                b.Open();
                k += 2;
            } else {
                b.Stray("SGR " + std::to_string(p[k]));
            }
        }
    };
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == 0x1B) {
            b.Text(text);
            text.clear();
            if (i + 1 < line.size() && line[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < line.size() && line[j] >= 0x30 && line[j] <= 0x3F)
                    ++j;
                const std::string_view params = line.substr(i + 2, j - i - 2);
                const std::size_t inter = j;
                while (j < line.size() && line[j] >= 0x20 && line[j] <= 0x2F)
                    ++j;
                if (j < line.size() && line[j] >= 0x40 && line[j] <= 0x7E) {
                    const bool plain =
                        params.find_first_not_of("0123456789;") == std::string_view::npos;
                    if (line[j] == 'm' && j == inter && plain)
                        sgr(params);
                    else
                        b.Stray("CSI " + std::string(line.substr(i + 2, j - i - 1)));
                    i = j + 1;
                } else {
                    b.Stray("unfinished CSI");
                    i = j;
                }
            } else {
                b.Stray("ESC " + std::string(line.substr(i + 1, 1)));
                i += 2;
            }
            continue;
        }
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            b.Stray("control " + HexByte(c));
            ++i;
            continue;
        }
        const TCodePoint cp = NextCodePoint(line, i);
        if (!cp.Valid)
            b.Stray("invalid byte " + HexByte(c));
        else if (cp.Value >= 0x80 && cp.Value <= 0x9F)
            b.Stray("C1 " + HexByte(static_cast<unsigned char>(cp.Value)));
        else
            text += line.substr(i, cp.Length);
        i += cp.Length;
    }
    b.Text(text);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The user's own element: {hex} six hex digits, {r} {g} {b} decimal 0-255, {c} the character
// (never empty), {{ and }} braces; the rest literal. The line is the open tags, elements and
// the close tags; where the text could be cut more than one way, the shortest characters first
// that still read the whole line.
class TTemplateReader {
  public:
    TTemplateReader(std::string_view element, std::string_view open, std::string_view close,
                    std::string_view line, TReading& out)
        : Open(open), Close(close), Line(line), B(out) {
        for (std::size_t i = 0; i < element.size();) {
            if (element.compare(i, 2, "{{") == 0 || element.compare(i, 2, "}}") == 0) {
                Literal(element.substr(i, 1));
                i += 2;
                continue;
            }
            if (element[i] == '{') {
                const std::size_t end = element.find('}', i);
                const std::string_view name =
                    end == std::string_view::npos ? "" : element.substr(i + 1, end - i - 1);
                const TKind kind = name == "hex" ? Hex6 : name == "r" ? Red : name == "g" ? Green
                                   : name == "b" ? Blue : name == "c" ? Character : Bad;
                if (kind == Bad) {
                    Good = false;
                    return;
                }
                Tokens.push_back({kind, ""});
                i = end + 1;
                continue;
            }
            Literal(element.substr(i, 1));
            ++i;
        }
    }

    void Run() {
        if (!Good || std::count_if(Tokens.begin(), Tokens.end(),
                                   [](const TToken& t) { return t.Kind == Character; }) != 1) {
            B.Stray("bad template");
            return;
        }
        if (Line.size() < Open.size() + Close.size() || Line.substr(0, Open.size()) != Open ||
            Line.substr(Line.size() - Close.size()) != Close) {
            B.Stray("no open or close tags");
            return;
        }
        Body = Line.substr(Open.size(), Line.size() - Open.size() - Close.size());
        Failed.assign(Body.size() + 1, false);
        if (!From(0)) {
            B.Stray("not a line of elements");
            return;
        }
        for (const TFound& f : Found) {
            B.Colour = f.Colour;
            B.Open();
            B.Text(f.Character);
        }
    }

  private:
    enum TKind { Text, Hex6, Red, Green, Blue, Character, Bad };
    struct TToken {
        TKind Kind;
        std::string Text;
    };
    struct TFound {
        std::optional<TRgb> Colour;
        std::string Character;
    };
    struct TState {
        std::optional<TRgb> Hex;
        int Channel[3] = {-1, -1, -1};
        std::string Character;
    };

    void Literal(std::string_view s) {
        if (Tokens.empty() || Tokens.back().Kind != Text)
            Tokens.push_back({Text, ""});
        Tokens.back().Text += s;
    }

    bool From(std::size_t at) {
        if (at == Body.size())
            return true;
        if (Failed[at])
            return false;
        if (Token(at, 0, {}))
            return true;
        Failed[at] = true;
        return false;
    }

    bool Token(std::size_t at, std::size_t k, TState s) {
        if (k == Tokens.size()) {
            std::optional<TRgb> colour = s.Hex;
            if (s.Channel[0] >= 0 && s.Channel[1] >= 0 && s.Channel[2] >= 0) {
                const TRgb rgb{static_cast<std::uint8_t>(s.Channel[0]),
                               static_cast<std::uint8_t>(s.Channel[1]),
                               static_cast<std::uint8_t>(s.Channel[2])};
                if (colour && *colour != rgb)
                    return false;
                colour = rgb;
            }
            Found.push_back({colour, s.Character});
            if (From(at))
                return true;
            Found.pop_back();
            return false;
        }
        const TToken& t = Tokens[k];
        switch (t.Kind) {
        case Text:
            return Body.compare(at, t.Text.size(), t.Text) == 0 &&
                   Token(at + t.Text.size(), k + 1, s);
        case Hex6:
            if (!(s.Hex = ReadHex6(Body.substr(at, 6))))
                return false;
            return Token(at + 6, k + 1, s);
        case Red:
        case Green:
        case Blue:
            for (std::size_t n = 3; n >= 1; --n) {
                const std::string_view digits = Body.substr(at, n);
                if (digits.size() != n ||
                    digits.find_first_not_of("0123456789") != std::string_view::npos ||
                    (n > 1 && digits[0] == '0'))
                    continue;
                const int v = std::stoi(std::string(digits));
                if (v > 255)
                    continue;
                TState next = s;
                next.Channel[t.Kind - Red] = v;
                if (Token(at + n, k + 1, next))
                    return true;
            }
            return false;
        case Character:
            for (std::size_t n = 1; at + n <= Body.size(); ++n) {
                TState next = s;
                next.Character = std::string(Body.substr(at, n));
                if (Token(at + n, k + 1, next))
                    return true;
            }
            return false;
        case Bad:
            return false;
        }
        return false;
    }

    std::vector<TToken> Tokens;
    bool Good = true;
    std::string_view Open, Close, Line, Body;
    std::vector<bool> Failed; // element starts from which the rest cannot be read
    std::vector<TFound> Found;
    TBuilder B;
};

inline TReading ReadTemplate(std::string_view line, std::string_view element,
                             std::string_view open = {}, std::string_view close = {}) {
    TReading out;
    TTemplateReader(element, open, close, line, out).Run();
    return out;
}

// ---------------------------------------------------------------------------------------------
// By the markup's name, as the command line spells it.

struct TReadOptions {
    std::vector<std::string> HtmlTags = {"b"}; // html, css: the elements of the user's tags
    std::string Element = {};                  // template: the element, its tags
    std::string OpenTags = {}, CloseTags = {};
};

// The markup found by its name in the composer's table, and read by its reader here: a row
// of kMarkups with no case below reads as a stray, and the compiler names the missing case.
inline TReading ReadLine(std::string_view markup, std::string_view line,
                         const TReadOptions& options = {}) {
    TReading out;
    const std::optional<TMarkup> found = FindMarkup(markup);
    if (!found) {
        out.Strays.push_back("no markup " + std::string(markup));
        return out;
    }
    switch (*found) {
    case TMarkup::Html:
        return ReadHtml(line, options.HtmlTags);
    case TMarkup::Css:
        return ReadCss(line, options.HtmlTags);
    case TMarkup::BbCode:
        return ReadBbCode(line);
    case TMarkup::MiniMessage:
        return ReadMiniMessage(line);
    case TMarkup::Ampersand:
        return ReadAmpersand(line);
    case TMarkup::Spigot:
        return ReadSpigot(line);
    case TMarkup::Section:
        return ReadSection(line);
    case TMarkup::Irc:
    case TMarkup::Irc99:
        return ReadIrc(line);
    case TMarkup::Ansi:
    case TMarkup::Ansi256:
        return ReadAnsi(line);
    case TMarkup::Json:
        return ReadJson(line);
    case TMarkup::Template:
        return ReadTemplate(line, options.Element, options.OpenTags, options.CloseTags);
    }
    out.Strays.push_back("no reader for " + std::string(markup));
    return out;
}

// The palette numbers a markup's colours are taken from, or none for direct colours.
struct TPaletteRange {
    int First, Last;
};

inline std::optional<TPaletteRange> PaletteOf(std::string_view markup) {
    if (markup == "irc")
        return TPaletteRange{0, 15};
    if (markup == "irc99")
        return TPaletteRange{0, 98};
    if (markup == "ansi256")
        return TPaletteRange{16, 255};
    return std::nullopt;
}

inline std::optional<TRgb> PaletteColour(std::string_view markup, int n) {
    return markup == "ansi256" ? XtermColour(n) : IrcColour(n);
}

// How a markup shows text that would otherwise act, as the reader gives it back: in IRC every
// C0 control as its Unicode control picture (U+2400 + the code); in terminals the C0
// controls but tab in caret notation (^@ to ^_), DEL as ^?, the C1 controls and bytes that are
// not UTF-8 as \xHH; in the game's codes a section sign as its look-alike U+2E39, since every
// reader takes a section sign and whatever follows it for a code; in JSON, which is Unicode
// text, each byte that is not UTF-8 as U+FFFD. Elsewhere the text is read back as typed.
inline std::string Visible(std::string_view markup, std::string_view bytes) {
    std::string out;
    if (markup == "irc" || markup == "irc99") {
        for (char ch : bytes) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20)
                AppendUtf8(out, 0x2400 + c);
            else
                out += ch;
        }
        return out;
    }
    if (markup == "ampersand" || markup == "spigot" || markup == "section") {
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes.compare(i, kSection.size(), kSection) == 0) {
                out += "\u2E39";
                i += kSection.size();
            } else {
                out += bytes[i++];
            }
        }
        return out;
    }
    if (markup == "json") {
        for (std::size_t i = 0; i < bytes.size();) {
            const TCodePoint cp = NextCodePoint(bytes, i);
            if (cp.Valid)
                out += bytes.substr(i, cp.Length);
            else
                out += "\uFFFD";
            i += cp.Length;
        }
        return out;
    }
    if (markup == "ansi" || markup == "ansi256") {
        for (std::size_t i = 0; i < bytes.size();) {
            const TCodePoint cp = NextCodePoint(bytes, i);
            if (!cp.Valid || (cp.Value >= 0x80 && cp.Value <= 0x9F)) {
                out += HexByte(static_cast<unsigned char>(cp.Valid ? cp.Value : bytes[i]));
            } else if (cp.Value == 0x7F) {
                out += "^?";
            } else if (cp.Value < 0x20 && cp.Value != '\t') {
                out += '^';
                out += static_cast<char>(cp.Value + 0x40);
            } else {
                out += bytes.substr(i, cp.Length);
            }
            i += cp.Length;
        }
        return out;
    }
    return std::string(bytes);
}

// The character after which a markup with no escape begins a new element of the same colour,
// so that the next element's code keeps it text; empty where there is none. BBCode's "[" and
// a plugin's "&" are followed by the next code's own "[" or "&"; MiniMessage's "§" by the
// closing tag, so that no formatting code comes right after it.
inline std::string_view SplitAfter(std::string_view markup) {
    if (markup == "bbcode")
        return "[";
    if (markup == "ampersand" || markup == "spigot")
        return "&";
    if (markup == "minimessage")
        return kSection;
    return {};
}

// Whether a character must end its element: it holds what SplitAfter names.
inline bool EndsElement(std::string_view markup, std::string_view character) {
    const std::string_view split = SplitAfter(markup);
    return !split.empty() && character.find(split) != std::string_view::npos;
}

} // namespace markupreaders
