/*
 * Turns a markup or a request's fault into text in the window's language. The two markup functions
 * look up a row of one table by the markup's name and translate a different column of it; the
 * fault function picks a sentence by the fault's kind and fills in the offending text or the
 * allowed limits. The source strings are Russian, so that is what shows when no translation is
 * installed. Nothing is cached: each call translates anew.
 */
#include "windowwords.h"

#include "colours.h"
#include "request.h"
#include "text/printable.h"

#include <QCoreApplication>
#include <QLocale>

#include <iterator>
#include <string_view>

namespace {

// Both texts stay untranslated source literals, since QT_TRANSLATE_NOOP only marks them for the
// catalogue; Tr translates them on use, so the table can be constexpr.
struct TMarkupWords {
    std::string_view Name; // the markup's name in the one table
    const char* Description;
    const char* Made; // what Make turns the line into
};

// Keyed by the markup's name, so that a row out of step with the composer's table shows.
constexpr TMarkupWords kMarkupWords[] = {
    {"html", QT_TRANSLATE_NOOP("Markups", "HTML <font>"), QT_TRANSLATE_NOOP("Markups", "HTML")},
    {"css", QT_TRANSLATE_NOOP("Markups", "HTML <span style>"),
     QT_TRANSLATE_NOOP("Markups", "HTML")},
    {"bbcode", QT_TRANSLATE_NOOP("Markups", "BBCode (форумы)"),
     QT_TRANSLATE_NOOP("Markups", "BBCode")},
    {"minimessage", QT_TRANSLATE_NOOP("Markups", "MiniMessage (Minecraft)"),
     QT_TRANSLATE_NOOP("Markups", "MiniMessage")},
    {"ampersand", QT_TRANSLATE_NOOP("Markups", "&#RRGGBB (плагины Minecraft)"),
     QT_TRANSLATE_NOOP("Markups", "коды &#RRGGBB")},
    {"spigot", QT_TRANSLATE_NOOP("Markups", "&x&R&R&G&G&B&B (Spigot)"),
     QT_TRANSLATE_NOOP("Markups", "коды &x&R&R&G&G&B&B")},
    {"section", QT_TRANSLATE_NOOP("Markups", "§x§R§R§G§G§B§B (файлы, MOTD)"),
     QT_TRANSLATE_NOOP("Markups", "коды §x§R§R§G§G§B§B")},
    {"irc", QT_TRANSLATE_NOOP("Markups", "IRC, 16 цветов"),
     QT_TRANSLATE_NOOP("Markups", "коды IRC")},
    {"irc99", QT_TRANSLATE_NOOP("Markups", "IRC, 99 цветов"),
     QT_TRANSLATE_NOOP("Markups", "коды IRC")},
    {"ansi", QT_TRANSLATE_NOOP("Markups", "терминал, 24 бита"),
     QT_TRANSLATE_NOOP("Markups", "коды терминала")},
    {"ansi256", QT_TRANSLATE_NOOP("Markups", "терминал, 256 цветов"),
     QT_TRANSLATE_NOOP("Markups", "коды терминала")},
    {"json", QT_TRANSLATE_NOOP("Markups", "текст JSON (Minecraft)"),
     QT_TRANSLATE_NOOP("Markups", "текст JSON")},
    {"template", QT_TRANSLATE_NOOP("Markups", "свой элемент"),
     QT_TRANSLATE_NOOP("Markups", "свой элемент")},
};
// Compares only the number of rows: a markup added without its words stops the build, but a
// misspelled name still compiles and ends in the fallback of WordsOf.
static_assert(std::size(kMarkupWords) == std::size(kMarkups));

const TMarkupWords& WordsOf(TMarkup markup) {
    for (const TMarkupWords& words : kMarkupWords)
        if (words.Name == MarkupInfo(markup).Name)
            return words;
    // No row has the name: the first one, "html", stands in, so the returned reference is always
    // to a real row.
    return kMarkupWords[0];
}

// The context must be the "Markups" given to QT_TRANSLATE_NOOP in the table, or the lookup misses
// and the Russian source comes back.
QString Tr(const char* text) {
    return QCoreApplication::translate("Markups", text);
}

// The cast picks one overload of toString whatever type size_t is; the default locale decides how
// digits are grouped.
QString Number(std::size_t n) {
    return QLocale().toString(qulonglong(n));
}

} // namespace

namespace WindowWords {

QString MarkupDescription(TMarkup markup) {
    return Tr(WordsOf(markup).Description);
}

// Not unique: "irc" and "irc99" both give "коды IRC", so the result cannot serve to tell markups
// apart.
QString MarkupName(TMarkup markup) {
    return Tr(WordsOf(markup).Made);
}

QString Fault(const TRequestError& e) {
    const QString text = QString::fromStdString(PrintableText(e.Text));
    // There is no default case, so a compiler that checks switches over enums can point out a
    // fault added without words.
    switch (e.Fault) {
    case TRequestFault::BackslashAtEnd:
        return QCoreApplication::translate("Faults",
                                           "в конце одна «\\»: саму косую черту пишут \\\\");
    case TRequestFault::HexDigitMissing:
        return QCoreApplication::translate("Faults",
                                           "после \\x нужны одна или две шестнадцатеричные цифры");
    case TRequestFault::UnknownEscape:
        // The backslash before %1 belongs to the sentence: a text of "q" reads as \q.
        return QCoreApplication::translate(
                   "Faults",
                   "неизвестная экранировка \\%1: есть \\\\, \\a, \\b, \\e, \\f, \\n, \\r, "
                   "\\t, \\v, \\xHH")
            .arg(text);
    case TRequestFault::NulEndsIrcLine:
        return QCoreApplication::translate("Faults", "байт \\x00 (NUL) обрывает строку IRC");
    case TRequestFault::JsonTextAroundTags:
        return QCoreApplication::translate(
            "Faults", "для JSON нужны одни тэги, например <b><i>, без текста вокруг");
    case TRequestFault::JsonTagNotClosed:
        return QCoreApplication::translate("Faults", "«<» без закрывающей «>»");
    case TRequestFault::JsonTagOnWrongSide:
        // The field tells the side: a wrong tag in OpenTags is a closing one, and for any other
        // field the sentence speaks of an opening one.
        return (e.Field == TRequestField::OpenTags
                    ? QCoreApplication::translate("Faults", "закрывающий тэг %1 среди открывающих")
                    : QCoreApplication::translate("Faults", "открывающий тэг %1 среди закрывающих"))
            .arg(text);
    case TRequestFault::JsonUnknownStyle:
        return QCoreApplication::translate(
                   "Faults", "неизвестный стиль %1: для JSON есть <b>, <i>, <u>, <st>, <obf>")
            .arg(text);
    case TRequestFault::LoneBrace:
        return QCoreApplication::translate("Faults", "одиночная «}»: скобку пишут }}");
    case TRequestFault::BraceNotClosed:
        return QCoreApplication::translate("Faults", "«{» не закрыта: скобку пишут {{");
    case TRequestFault::NoCharacter:
        return QCoreApplication::translate("Faults", "нет {c}: в элементе должен быть его знак");
    case TRequestFault::CharacterTwice:
        return QCoreApplication::translate("Faults", "{c} не один раз: знак в элементе один");
    case TRequestFault::UnknownPlaceholder:
        return QCoreApplication::translate(
                   "Faults", "неизвестная подстановка {%1}: есть {c}, {hex}, {r}, {g}, {b}")
            .arg(text);
    case TRequestFault::LineBreak:
        return QCoreApplication::translate("Faults", "без переносов строки");
    case TRequestFault::NulEndsRecord:
        return QCoreApplication::translate("Faults", "байт \\x00 (NUL) обрывает запись");
    case TRequestFault::UnknownName:
        return QCoreApplication::translate("Faults", "нет такого имени: «%1»").arg(text);
    // Both number faults share one sentence, as the range it states answers either.
    case TRequestFault::NotANumber:
    case TRequestFault::PastLargest:
        return QCoreApplication::translate("Faults", "целое число от 0 до %1")
            .arg(Number(TChatLimit::kMost));
    case TRequestFault::BadColour:
        return QCoreApplication::translate("Faults", "это не цвет: нужно #RRGGBB или #RGB: %1")
            .arg(text);
    // One arg call takes both numbers: the lower bound goes to %1 and the upper to %2, so a
    // translation may reorder them.
    case TRequestFault::StopCount:
        return QCoreApplication::translate("Faults", "своих цветов нужно от %1 до %2")
            .arg(Number(kMinStops), Number(kMaxStops));
    }
    // Reached only by a value without a case above: the bare printable text is returned, which may
    // be empty.
    return text;
}

} // namespace WindowWords
