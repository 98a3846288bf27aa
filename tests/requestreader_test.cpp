// The one reader of a request: texts as the faces receive them, into a request or a typed
// error that names the field and the fault.
#include "requestreader.h"

#include <gtest/gtest.h>

namespace {

using F = TRequestField;
using X = TRequestFault;

// Starts from default texts and lets the caller alter only what the case is about, so the fault
// comes from the named fields. The parameter is a plain function pointer, so the lambdas passed in
// cannot capture anything.
TRequestTexts With(void (*change)(TRequestTexts&)) {
    TRequestTexts t;
    change(t);
    return t;
}

// One faulty request with the whole error expected for it. Name also becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct TFaultCase {
    const char* Name;
    TRequestTexts Texts;
    TReadRules Rules;
    TRequestError Error;
};

// The text in an error is what the reader had in hand at the fault: tags appear with their escapes
// already undone, an unknown escape is just the letter after the backslash, and a bad stop comes
// without the space before it. The trailing number is the stop's place counted from one for a bad
// colour (red is 2 in "#f00, red"), but the number of stops given for a wrong count. A limit of 23
// nines, beyond 64 bits, must still be called too large and not be taken for something other than
// a number.
const TFaultCase kFaults[] = {
    {"UnknownScheme", With([](auto& t) { t.Scheme = "purple"; }), {}, {F::Scheme, X::UnknownName, "purple"}},
    {"UnknownMarkup", With([](auto& t) { t.Markup = "markdown"; }), {}, {F::Markup, X::UnknownName, "markdown"}},
    {"UnknownUnit", With([](auto& t) { t.Unit = "chars"; }), {}, {F::Unit, X::UnknownName, "chars"}},
    {"UnknownEscapeName",
     With([](auto& t) { t.Markup = "template", t.Element = "{c}", t.Escape = "xml"; }),
     {},
     {F::Escape, X::UnknownName, "xml"}},
    {"LimitLetters", With([](auto& t) { t.Limit = "12x"; }), {}, {F::Limit, X::NotANumber, "12x"}},
    {"LimitSpace", With([](auto& t) { t.Limit = " 300"; }), {}, {F::Limit, X::NotANumber, " 300"}},
    {"LimitExponent", With([](auto& t) { t.Limit = "1e3"; }), {}, {F::Limit, X::NotANumber, "1e3"}},
    {"LimitNegative", With([](auto& t) { t.Limit = "-5"; }), {}, {F::Limit, X::NotANumber, "-5"}},
    {"LimitFraction", With([](auto& t) { t.Limit = "1.5"; }), {}, {F::Limit, X::NotANumber, "1.5"}},
    {"LimitEmpty", With([](auto& t) { t.Limit = ""; }), {}, {F::Limit, X::NotANumber, ""}},
    {"LimitPast", With([](auto& t) { t.Limit = "10000001"; }), {}, {F::Limit, X::PastLargest, "10000001"}},
    {"LimitFarPast",
     With([](auto& t) { t.Limit = "99999999999999999999999"; }),
     {},
     {F::Limit, X::PastLargest, "99999999999999999999999"}},
    {"SecondStopBad",
     With([](auto& t) { t.Scheme = "own", t.Stops = "#f00, red"; }),
     {},
     {F::Stops, X::BadColour, "red", 2}},
    {"OneStop", With([](auto& t) { t.Scheme = "own", t.Stops = "#f00"; }), {}, {F::Stops, X::StopCount, "#f00", 1}},
    {"BreakInSize", With([](auto& t) { t.Size = "3\r"; }), {}, {F::Size, X::LineBreak, "3\r"}},
    {"BreakInEscapedTags",
     With([](auto& t) { t.Markup = "ansi", t.CloseTags = "\\e[0m\\n"; }),
     {},
     {F::CloseTags, X::LineBreak, "\x1B[0m\n"}},
    {"UnknownEscapeInTags",
     With([](auto& t) { t.Markup = "irc", t.OpenTags = "\\q"; }),
     {},
     {F::OpenTags, X::UnknownEscape, "q"}},
    {"NulInIrcTags",
     With([](auto& t) { t.Markup = "irc99", t.CloseTags = "\\x00"; }),
     {},
     {F::CloseTags, X::NulEndsIrcLine}},
    {"NulUnderRecords",
     With([](auto& t) { t.Markup = "ansi", t.OpenTags = "\\x00"; }),
     {.NulEndsRecord = true},
     {F::OpenTags, X::NulEndsRecord}},
    {"JsonUnknownStyle",
     With([](auto& t) { t.Markup = "json", t.OpenTags = "<rainbow>"; }),
     {},
     {F::OpenTags, X::JsonUnknownStyle, "<rainbow>"}},
    {"JsonOpeningAmongClosing",
     With([](auto& t) { t.Markup = "json", t.CloseTags = "<i>"; }),
     {},
     {F::CloseTags, X::JsonTagOnWrongSide, "<i>"}},
    {"TemplateWithoutCharacter",
     With([](auto& t) { t.Markup = "template", t.Element = "[{hex}]"; }),
     {},
     {F::Element, X::NoCharacter}},
    {"TemplateUnknownPlaceholder",
     With([](auto& t) { t.Markup = "template", t.Element = "{c}{rgb}"; }),
     {},
     {F::Element, X::UnknownPlaceholder, "rgb"}},
};

class ReadFault : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(ReadFault, NamesTheFieldAndTheFault) {
    // Kept in a named variable because the error pointer below points into it.
    const TReadRequest read = ReadRequest(GetParam().Texts, GetParam().Rules);
    // Gives null when the texts were read as a request, so the assertion has to stop the test
    // before the dereference.
    const auto* error = std::get_if<TRequestError>(&read);
    ASSERT_NE(error, nullptr);
    // Compares the entire error, so a changed text or stop number fails as much as a wrong field
    // or fault.
    EXPECT_EQ(*error, GetParam().Error);
}

// The case's name replaces the index, giving
// Request/ReadFault.NamesTheFieldAndTheFault/UnknownScheme and the like.
INSTANTIATE_TEST_SUITE_P(Request, ReadFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.Name); });

// Gives most values in a less usual form that must still be accepted: names in capitals, a limit
// with leading zeros, a space before the comma, a short colour.
TEST(Request, ReadsEveryField) {
    TRequestTexts t;
    t.Size = "+1";
    // Four typed characters, a backslash and x0f, which must arrive as the single byte 0x0F.
    t.CloseTags = "\\x0f";
    t.Message = "Привет";
    t.Scheme = "OWN";
    t.Stops = "#FF8000 ,#0af";
    t.Limit = "000300";
    t.Unit = "bytes";
    t.Markup = "IRC";
    const TReadRequest read = ReadRequest(t);
    // An assertion, since std::get would throw if the variant held an error.
    ASSERT_TRUE(std::holds_alternative<TLineRequest>(read));
    const TLineRequest& r = std::get<TLineRequest>(read);
    EXPECT_EQ(r.SizeText, "+1");
    EXPECT_EQ(r.OpenTags, "\x02"); // the markup's own where none is given
    EXPECT_EQ(r.CloseTags, "\x0F");
    EXPECT_EQ(r.Message, "Привет");
    EXPECT_EQ(r.Scheme, lsOwn);
    // In the short form each digit is doubled, so #0af becomes 00, AA, FF; in the long one, 80 is
    // 128.
    EXPECT_EQ(r.Stops, (std::vector<TRgb>{{255, 128, 0}, {0, 0xAA, 0xFF}}));
    // The leading zeros do not make the number octal, which would give 192.
    EXPECT_EQ(r.Limit.Max, 300u);
    EXPECT_EQ(r.Limit.Unit, TCountUnit::Bytes);
    EXPECT_EQ(r.Markup, TMarkup::Irc);

    // The stops are read only for own colours, the element only for the template.
    TRequestTexts gold;
    // Scheme and markup stay at their defaults here. The same xml is a fault in the
    // UnknownEscapeName case, where the markup is the template.
    gold.Stops = "not a colour";
    gold.Element = "{c}{c}";
    gold.Escape = "xml";
    EXPECT_TRUE(std::holds_alternative<TLineRequest>(ReadRequest(gold)));
}

} // namespace
