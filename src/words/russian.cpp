#include "russian.h"

#include "request.h"
#include "text/printable.h"

std::string RussianFault(const TRequestError& e) {
    const std::string text = PrintableText(e.Text);
    switch (e.Fault) {
    case TRequestFault::BackslashAtEnd:
        return "в конце одна «\\»: саму косую черту пишут \\\\";
    case TRequestFault::HexDigitMissing:
        return "после \\x нужны одна или две шестнадцатеричные цифры";
    case TRequestFault::UnknownEscape:
        return "неизвестная экранировка \\" + text +
               ": есть \\\\, \\a, \\b, \\e, \\f, \\n, \\r, \\t, \\v, \\xHH";
    case TRequestFault::NulEndsIrcLine:
        return "байт \\x00 (NUL) обрывает строку IRC";
    case TRequestFault::JsonTextAroundTags:
        return "для JSON нужны одни тэги, например <b><i>, без текста вокруг";
    case TRequestFault::JsonTagNotClosed:
        return "«<» без закрывающей «>»";
    case TRequestFault::JsonTagOnWrongSide:
        return e.Field == TRequestField::OpenTags ? "закрывающий тэг " + text + " среди открывающих"
                                                  : "открывающий тэг " + text + " среди закрывающих";
    case TRequestFault::JsonUnknownStyle:
        return "неизвестный стиль " + text + ": для JSON есть <b>, <i>, <u>, <st>, <obf>";
    case TRequestFault::LoneBrace:
        return "одиночная «}»: скобку пишут }}";
    case TRequestFault::BraceNotClosed:
        return "«{» не закрыта: скобку пишут {{";
    case TRequestFault::NoCharacter:
        return "нет {c}: в элементе должен быть его знак";
    case TRequestFault::CharacterTwice:
        return "{c} не один раз: знак в элементе один";
    case TRequestFault::UnknownPlaceholder:
        return "неизвестная подстановка {" + text + "}: есть {c}, {hex}, {r}, {g}, {b}";
    case TRequestFault::LineBreak:
        return "без переносов строки";
    case TRequestFault::NulEndsRecord:
        return "байт \\x00 (NUL) обрывает запись";
    case TRequestFault::UnknownName:
        return "нет такого имени: «" + text + "»";
    case TRequestFault::NotANumber:
    case TRequestFault::PastLargest:
        return "целое число от 0 до " + std::to_string(TChatLimit::kMost);
    case TRequestFault::BadColour:
        return "это не цвет: нужно #RRGGBB или #RGB: " + text;
    case TRequestFault::StopCount:
        return "своих цветов нужно от " + std::to_string(kMinStops) + " до " +
               std::to_string(kMaxStops);
    }
    return text;
}
