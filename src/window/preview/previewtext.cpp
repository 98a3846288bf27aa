#include "previewtext.h"

#include "graphemes.h"
#include "previewhtml.h"

namespace PreviewText {

namespace {

bool IsHtmlSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A tag starts with "<" and a letter, "/", "!" or "?"; any other "<" is text to a browser.
bool StartsTag(QStringView html, qsizetype i) {
    if (i + 1 >= html.size())
        return false;
    const char16_t next = html[i + 1].unicode();
    return IsAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
}

// The name of the tag whose "<" is at `i` ("br" for "<br>", "</BR >" and "<br/>").
QStringView TagName(QStringView html, qsizetype i) {
    qsizetype from = i + 1;
    if (from < html.size() && html[from] == u'/')
        ++from;
    qsizetype end = from;
    while (end < html.size() && !IsHtmlSpace(html[end].unicode()) && html[end] != u'/' &&
           html[end] != u'>')
        ++end;
    return html.mid(from, end - from);
}

// The length of the entity at `i` ("&amp;", "&#769;", "&#x301;"), or 0 if there is none;
// `value` gets the code point of a numeric one, U+FFFD for a named one.
qsizetype EntityAt(QStringView html, qsizetype i, char32_t& value) {
    constexpr qsizetype kLongest = 32;
    const qsizetype end = std::min(html.size(), i + kLongest);
    qsizetype j = i + 1;
    if (j < end && html[j] == u'#') {
        const bool hex = j + 1 < end && (html[j + 1] == u'x' || html[j + 1] == u'X');
        j += hex ? 2 : 1;
        const qsizetype digits = j;
        char32_t number = 0;
        for (; j < end; ++j) {
            const char16_t c = html[j].unicode();
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            if (digit < 0)
                break;
            number = std::min<char32_t>(number * (hex ? 16 : 10) + digit, 0x110000);
        }
        if (j == digits || j >= end || html[j] != u';')
            return 0;
        value = number > 0 && number < 0x110000 && (number < 0xD800 || number > 0xDFFF) ? number
                                                                                        : U'\uFFFD';
        return j + 1 - i;
    }
    const qsizetype name = j;
    while (j < end && (IsAsciiLetter(html[j].unicode()) || html[j].isDigit()))
        ++j;
    if (j == name || j >= end || html[j] != u';')
        return 0;
    value = U'\uFFFD';
    return j + 1 - i;
}

} // namespace

qsizetype ShownEnd(QStringView line, qsizetype limit) {
    if (line.size() <= limit)
        return line.size();
    qsizetype end = std::max<qsizetype>(limit, 0);
    const qsizetype open = line.lastIndexOf(u'<', end - 1);
    if (open >= 0 && open > line.lastIndexOf(u'>', end - 1) && StartsTag(line, open))
        end = open;
    const qsizetype amp = line.lastIndexOf(u'&', end - 1);
    char32_t value;
    if (amp >= 0 && EntityAt(line, amp, value) > end - amp)
        end = amp;
    // A character as the reader sees it never spans more than a few dozen code units in
    // real text; a longer one is cut where the window around the end says.
    constexpr qsizetype kAround = 64;
    const qsizetype from = std::max<qsizetype>(0, end - kAround);
    const QStringView around = line.mid(from, std::min(line.size(), end + kAround) - from);
    const qsizetype before = TCharacterBreaks(around).AtOrBefore(end - from);
    if (before > 0)
        end = from + before;
    return end;
}

qsizetype Utf8Size(QStringView text) {
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

namespace {

// What a browser shows of a piece of the line, read character by character: white space
// collapsed, tags skipped, entities read.
struct TPieceReader {
    TGraphemeCounter Counter;
    bool InTag, AfterSpace, SpacePending;

    explicit TPieceReader(const TReadState& entry)
        : InTag(entry.InTag), AfterSpace(entry.AfterSpace), SpacePending(entry.SpacePending) {}

    // A character shows the space before it, if any.
    template <class Char> void Visible(Char c) {
        if (SpacePending)
            Counter.Add(QChar(u' '));
        SpacePending = AfterSpace = false;
        Counter.Add(c);
    }
    // Skips the tag (or the rest of one) at i; returns where reading goes on.
    qsizetype Tag(QStringView html, qsizetype i) {
        // A line break or a block's edge: no space shows before or after it.
        if (!InTag && PreviewHtml::BreaksLine(TagName(html, i))) {
            SpacePending = false;
            AfterSpace = true;
        }
        const qsizetype close = html.indexOf(u'>', i);
        InTag = close < 0;
        return InTag ? html.size() : close + 1;
    }
    void Space() {
        SpacePending |= !AfterSpace;
        AfterSpace = true;
    }
};

} // namespace

TPieceCounts CountPiece(QStringView html, TReadState entry) {
    TPieceCounts counts;
    counts.Utf8Bytes = Utf8Size(html);
    TPieceReader reader(entry);
    bool afterLessThan = false;
    const qsizetype n = html.size();
    if (entry.AfterLessThan && n > 0) {
        const char16_t next = html[0].unicode();
        reader.InTag = IsAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
        if (!reader.InTag)
            reader.Visible(QChar(u'<'));
    }
    char32_t entity = 0;
    qsizetype entityLength = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = html[i];
        if (c == u'<' && i + 1 == n && !reader.InTag) {
            afterLessThan = true;
            break;
        }
        if (reader.InTag || (c == u'<' && StartsTag(html, i))) {
            i = reader.Tag(html, i);
        } else if (IsHtmlSpace(c.unicode())) {
            reader.Space();
            ++i;
        } else if (c == u'&' && (entityLength = EntityAt(html, i, entity)) > 0) {
            reader.Visible(entity);
            i += entityLength;
        } else {
            reader.Visible(c);
            ++i;
        }
    }
    counts.Visible = reader.Counter.Total();
    counts.Exit = {.InTag = reader.InTag,
                   .AfterLessThan = afterLessThan || (n == 0 && entry.AfterLessThan),
                   .AfterSpace = reader.AfterSpace,
                   .SpacePending = reader.SpacePending};
    return counts;
}

} // namespace PreviewText
