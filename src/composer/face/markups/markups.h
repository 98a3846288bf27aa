// The markups a line can be written in: one table that the command line, the window and the
// tests read. A new markup is one row here and its element, one TMarkupElement in the
// composer's markups/elementform.{h,cpp} (its frame, opening, closing, escapes, the
// characters that end an element, what its length follows): its loops and its plan are
// compiled from this table, and a markup without its element there does not compile.
// docs/hacking.md names the rest (help, manual, completions, readers).
#pragma once

#include "requesterror.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

enum class TMarkup {
    Html,        // <font color="#RRGGBB">c</font>: web chats, the default
    Css,         // <span style="color:#RRGGBB">c</span>: where <font> is filtered out
    BbCode,      // [color=#RRGGBB]c[/color]: forums
    MiniMessage, // <#RRGGBB>c: Minecraft servers with MiniMessage
    Ampersand,   // &#RRGGBBc: Minecraft chat plugins
    Spigot,      // &x&R&R&G&G&B&Bc: Spigot/Bukkit plugins
    Section,     // §x§R§R§G§G§B§Bc: plugin configuration files and MOTDs
    Irc,         // \x03NNc, the 16 colours every IRC client shows
    Irc99,       // \x03NNc, mIRC's 99 colours
    Ansi,        // ESC[38;2;R;G;Bm c: terminals with 24-bit colour
    Ansi256,     // ESC[38;5;Nm c: terminals with xterm's 256 colours
    Json,        // {"text":"c","color":"#RRGGBB"}: the game's JSON text (/tellraw, books)
    Template,    // the user's own element
};

struct TMarkupInfo {
    TMarkup Markup;
    std::string_view Name;        // as the command line and the settings file spell it
    std::string_view Description; // a few words for help texts and the window
    std::string_view OpenTags;    // the default tags, as bytes
    std::string_view CloseTags;
    bool HasSize;     // the size text means something in it
    bool ReadsAsHtml; // a browser shows it: the HTML reader previews it
    bool EscapedTags; // its codes do not print: tags are typed as C escapes (\x02, \e[1m)
};

inline constexpr TMarkupInfo kMarkups[] = {
    {TMarkup::Html, "html", "HTML <font>", "<b>", "</b>", true, true, false},
    {TMarkup::Css, "css", "HTML <span style>", "<b>", "</b>", true, true, false},
    {TMarkup::BbCode, "bbcode", "BBCode (forums)", "[b]", "[/b]", true, false, false},
    {TMarkup::MiniMessage, "minimessage", "MiniMessage (Minecraft)", "<b>", "</b>", false,
     false, false},
    {TMarkup::Ampersand, "ampersand", "&#RRGGBB (Minecraft plugins)", "&l", "&r", false, false,
     false},
    {TMarkup::Spigot, "spigot", "&x&R&R&G&G&B&B (Spigot)", "&l", "&r", false, false, false},
    {TMarkup::Section, "section", "§x§R§R§G§G§B§B (files, MOTD)", "\u00A7l", "\u00A7r", false,
     false, false},
    {TMarkup::Irc, "irc", "IRC, 16 colours", "\x02", "\x02", false, false, true},
    {TMarkup::Irc99, "irc99", "IRC, 99 colours", "\x02", "\x02", false, false, true},
    {TMarkup::Ansi, "ansi", "terminal, 24-bit", "\x1B[1m", "\x1B[22m", false, false, true},
    {TMarkup::Ansi256, "ansi256", "terminal, 256 colours", "\x1B[1m", "\x1B[22m", false, false,
     true},
    {TMarkup::Json, "json", "JSON text (Minecraft)", "<b>", "</b>", false, false, false},
    {TMarkup::Template, "template", "your own element", "", "", false, false, false},
};

// MarkupInfo finds a row by its value: the rows are in the order of TMarkup.
constexpr bool MarkupsInOrder() {
    for (std::size_t i = 0; i < std::size(kMarkups); ++i)
        if (static_cast<std::size_t>(kMarkups[i].Markup) != i)
            return false;
    return true;
}
static_assert(MarkupsInOrder(), "kMarkups lists the markups in the order of TMarkup");

constexpr const TMarkupInfo& MarkupInfo(TMarkup markup) {
    return kMarkups[static_cast<int>(markup)];
}

// The markup of a name in any case, or none.
std::optional<TMarkup> FindMarkup(std::string_view name);

// Tags of the markups whose codes do not print, as the user types them: C escapes (\\, \a,
// \b, \e, \f, \n, \r, \t, \v, \xHH with one or two hex digits). The text that reads back as
// `bytes`: printable ASCII as it is, a backslash doubled, everything else escaped.
std::string ShowEscapes(std::string_view bytes);
// The bytes of escaped text, or none with `error` saying what is wrong (its fault and part;
// the caller names the field).
std::optional<std::string> ReadEscapes(std::string_view text, TRequestError* error = nullptr);

// The user's own element: {hex} the colour's RRGGBB, {r} {g} {b} its channels in decimal,
// {c} the character(s), exactly once; {{ and }} are literal braces. What is wrong with a
// template, or nothing when it is good.
std::optional<TRequestError> TemplateError(std::string_view element);

// How the template's {c} is written: as typed, or escaped for the element it stands in.
enum class TElementEscape {
    None, // as typed: the element is no HTML and no JSON string
    Html, // & < > " ' as entities: {c} in an HTML element's text or attribute
    Json, // as a JSON string's contents: {c} in "..." of the user's own JSON
};
struct TElementEscapeInfo {
    TElementEscape Escape;
    std::string_view Name; // as the command line and the settings file spell it
};
inline constexpr TElementEscapeInfo kElementEscapes[] = {
    {TElementEscape::None, "none"},
    {TElementEscape::Html, "html"},
    {TElementEscape::Json, "json"},
};
std::optional<TElementEscape> FindElementEscape(std::string_view name);
constexpr std::string_view ElementEscapeName(TElementEscape escape) {
    return kElementEscapes[static_cast<int>(escape)].Name;
}

// What is wrong with the tags in a markup, or nothing when they are good: a NUL ends an IRC
// line; the JSON markup takes its styles from tags it knows (jsontext.h).
std::optional<TRequestError> TagsError(TMarkup markup, std::string_view open,
                                       std::string_view close);

// The size text as a browser reads <font size> (1-7, +N/-N from 3, clamped to 1-7), in
// pixels at a browser's default 16 px: 10, 13, 16, 18, 24, 32, 48; none for other text.
std::optional<int> CssFontPixels(std::string_view sizeText);
