#include "previewhtml.h"

#include "graphemes.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gumbo.h>
#include <unicode/uchar.h>

#include <memory>
#include <vector>

namespace PreviewHtml {

namespace {

// What an element gives the text inside it, as a browser's default style sheet computes it.
struct TStyle {
    std::optional<QColor> Colour; // none: the page's own text colour
    int PixelSize = 16;           // a browser's "medium"
    int Keyword = 3; // while the size is a keyword's (1 x-small .. 7 xxx-large), else 0
    bool Monospace = false;
    bool Bold = false;
    bool Italic = false;
    bool Strike = false;
    // Decorations are drawn in the colour of the element that declares them.
    std::optional<QColor> Underline;
    QStringList Families;
    QString Href;
    QTextCharFormat::VerticalAlignment Align = QTextCharFormat::AlignNormal;
    bool Preformatted = false;
    bool Centred = false;
};

// Text is never drawn larger than this: a line that asks for more (nested <big>, a style's
// font-size) must not make the preview rasterise glyphs of megabytes each.
constexpr double kLargestPixels = 1000;

int Scaled(int pixels, double factor) {
    return int(std::lround(std::clamp(pixels * factor, 1.0, kLargestPixels)));
}

// The keyword sizes x-small .. xxx-large at a browser's default 16 px, and in monospace text,
// whose default is 13 px (as Chromium sizes them).
constexpr int kKeywordPixels[] = {10, 13, 16, 18, 24, 32, 48};
constexpr int kMonospaceKeywordPixels[] = {10, 12, 13, 16, 20, 26, 39};

void SetKeyword(TStyle& style, int keyword) {
    style.Keyword = keyword;
    style.PixelSize = (style.Monospace ? kMonospaceKeywordPixels : kKeywordPixels)[keyword - 1];
}

void SetPixels(TStyle& style, int pixels) {
    style.Keyword = 0;
    style.PixelSize = pixels;
}

// Only the generic monospace family has sizes of its own; any other face takes the usual ones.
void SetFamilies(TStyle& style, const QStringList& families) {
    style.Families = families;
    style.Monospace = families == QStringList{QStringLiteral("monospace")};
    if (style.Keyword)
        SetKeyword(style, style.Keyword);
}

bool IsAsciiSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f';
}

QString Attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

bool HasAttribute(const GumboElement& element, const char* name) {
    return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

// Elements a browser shows nothing of.
bool IsHidden(const GumboElement& element) {
    switch (element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT: // a chat page runs scripts
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_SVG: // a drawing: its text shows only where the drawing places it
        return true;
    default:
        return HasAttribute(element, "hidden");
    }
}

// Elements that are blocks of their own in a browser's default style sheet.
bool IsBlock(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
        return true;
    default:
        return false;
    }
}

// The few declarations of a style attribute a chat line may carry, as a browser reads them;
// true if it declares an underline.
bool ApplyInlineStyle(const QString& css, TStyle& style) {
    bool underline = false;
    for (const QString& declaration : css.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = declaration.left(colon).trimmed().toLower();
        QString value = declaration.mid(colon + 1).trimmed().toLower();
        static const QRegularExpression important("\\s*!important$");
        value.remove(important);
        if (name == "color") {
            const QColor colour = QColor::fromString(value);
            if (colour.isValid() && value != "transparent")
                style.Colour = colour;
        } else if (name == "font-weight") {
            bool number = false;
            const int weight = value.toInt(&number);
            if (value == "bold" || value == "bolder" || (number && weight >= 600))
                style.Bold = true;
            else if (value == "normal" || value == "lighter" || (number && weight < 600))
                style.Bold = false;
        } else if (name == "font-style") {
            if (value == "italic" || value == "oblique")
                style.Italic = true;
            else if (value == "normal")
                style.Italic = false;
        } else if (name == "text-decoration" || name == "text-decoration-line") {
            // "none" removes no decoration an outer element declared.
            underline |= value.contains("underline");
            if (value.contains("line-through"))
                style.Strike = true;
        } else if (name == "font-size") {
            static const QRegularExpression length("^([0-9]*\\.?[0-9]+)(px|pt|em|%)$");
            const auto match = length.match(value);
            if (!match.hasMatch())
                continue;
            const double number = match.captured(1).toDouble();
            const QString unit = match.captured(2);
            SetPixels(style, unit == "px"   ? Scaled(1, number)
                             : unit == "pt" ? Scaled(1, number * 96 / 72)
                             : unit == "em" ? Scaled(style.PixelSize, number)
                                            : Scaled(style.PixelSize, number / 100));
        }
    }
    return underline;
}

// Writes the parsed line into the document, keeping the state a browser's inline layout
// keeps: where a line starts, and a collapsible space waiting to see whether text follows.
class TWriter {
  public:
    // One edit for the whole line: the document is laid out once, not after each piece.
    TWriter(QTextDocument* document, const TPalette& palette) : Cursor(document), Palette(palette) {
        Cursor.beginEditBlock();
    }
    ~TWriter() { Cursor.endEditBlock(); }
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    // Depth first, on a stack of its own: a line of thousands of nested tags is valid input.
    void Write(const GumboElement& root) {
        struct TStep {
            const GumboNode* Node; // none: the end of a block
            TStyle Style;
        };
        std::vector<TStep> steps;
        const auto pushChildren = [&](const GumboElement& element, const TStyle& style) {
            for (unsigned i = element.children.length; i-- > 0;)
                steps.push_back({static_cast<const GumboNode*>(element.children.data[i]), style});
        };
        pushChildren(root, TStyle());
        while (!steps.empty()) {
            const TStep step = std::move(steps.back());
            steps.pop_back();
            if (!step.Node) {
                BlockBreak();
                continue;
            }
            switch (step.Node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                Text(QString::fromUtf8(step.Node->v.text.text), step.Style);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const GumboElement& element = step.Node->v.element;
                TStyle style = step.Style;
                if (!Enter(element, style))
                    break;
                if (IsBlock(element.tag))
                    steps.push_back({nullptr, style});
                pushChildren(element, style);
                break;
            }
            default: // comments, the document
                break;
            }
        }
    }

  private:
    // What an element starts, and the style of what it holds; false if nothing it holds is
    // shown.
    bool Enter(const GumboElement& element, TStyle& style) {
        if (IsHidden(element))
            return false;
        bool underline = PhraseStyle(element.tag, style);
        switch (element.tag) {
        case GUMBO_TAG_FONT:
            FontStyle(element, style);
            break;
        case GUMBO_TAG_A:
            if (HasAttribute(element, "href")) {
                style.Href = Attribute(element, "href");
                style.Colour = Palette.Link;
                underline = true;
            }
            break;
        case GUMBO_TAG_BR:
            LineBreak(style);
            return false;
        case GUMBO_TAG_IMG:
        case GUMBO_TAG_IMAGE:
            Image(element, style);
            return false;
        default:
            break;
        }
        if (HasAttribute(element, "style"))
            underline |= ApplyInlineStyle(Attribute(element, "style"), style);
        if (underline)
            style.Underline = style.Colour.value_or(Palette.Text);
        if (IsBlock(element.tag))
            EnterBlock(element.tag, style);
        return true;
    }

    // The style of the phrase elements, which need no attribute; true if they underline.
    static bool PhraseStyle(GumboTag tag, TStyle& style) {
        switch (tag) {
        case GUMBO_TAG_B:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_TH:
            style.Bold = true;
            break;
        case GUMBO_TAG_I:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_CITE:
        case GUMBO_TAG_VAR:
        case GUMBO_TAG_DFN:
        case GUMBO_TAG_ADDRESS:
            style.Italic = true;
            break;
        case GUMBO_TAG_U:
        case GUMBO_TAG_INS:
            return true;
        case GUMBO_TAG_S:
        case GUMBO_TAG_STRIKE:
        case GUMBO_TAG_DEL:
            style.Strike = true;
            break;
        case GUMBO_TAG_TT:
        case GUMBO_TAG_CODE:
        case GUMBO_TAG_KBD:
        case GUMBO_TAG_SAMP:
        case GUMBO_TAG_PRE:
            SetFamilies(style, {QStringLiteral("monospace")});
            style.Preformatted |= tag == GUMBO_TAG_PRE;
            break;
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_BIG:
            SetPixels(style, Scaled(style.PixelSize, tag == GUMBO_TAG_BIG ? 1.2 : 1 / 1.2));
            break;
        case GUMBO_TAG_SUB:
        case GUMBO_TAG_SUP:
            style.Align = tag == GUMBO_TAG_SUB ? QTextCharFormat::AlignSubScript
                                               : QTextCharFormat::AlignSuperScript;
            break;
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6: {
            static constexpr double kScale[] = {2, 1.5, 1.17, 1, 0.83, 0.67};
            SetPixels(style, Scaled(style.PixelSize, kScale[tag - GUMBO_TAG_H1]));
            style.Bold = true;
            break;
        }
        default:
            break;
        }
        return false;
    }

    // <font color size face>, as browsers still read it.
    static void FontStyle(const GumboElement& element, TStyle& style) {
        if (const auto colour = LegacyColour(Attribute(element, "color")))
            style.Colour = *colour;
        if (HasAttribute(element, "size"))
            if (const auto size = LegacyFontSize(Attribute(element, "size")))
                SetKeyword(style, *size);
        QStringList families;
        for (QString family : Attribute(element, "face").split(u',', Qt::SkipEmptyParts)) {
            family = family.trimmed();
            if (family.size() > 1 && (family[0] == u'"' || family[0] == u'\'') &&
                family.back() == family[0])
                family = family.mid(1, family.size() - 2);
            if (!family.isEmpty())
                families << family;
        }
        if (!families.isEmpty())
            SetFamilies(style, families);
    }

    // A block starts on a line of its own; a rule is a block with a line across.
    void EnterBlock(GumboTag tag, TStyle& style) {
        style.Centred |= tag == GUMBO_TAG_CENTER;
        BlockBreak();
        if (tag == GUMBO_TAG_HR) {
            Begin(style);
            QTextBlockFormat rule = Cursor.blockFormat();
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                             QTextLength(QTextLength::PercentageLength, 100));
            Cursor.setBlockFormat(rule);
        }
    }

    // White space as CSS's "white-space: normal" treats it: a run is one space, and none
    // starts or ends a line; "pre" keeps it all.
    void Text(const QString& text, const TStyle& style) {
        const QTextCharFormat format = Format(style);
        QString run;
        bool ownSpace = false; // the pending space is this text's, so it may join the run
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (style.Preformatted) {
                if (c == u'\r')
                    continue;
                if (c == u'\n') {
                    Insert(run, style, format);
                    run.clear();
                    LineBreak(style);
                    continue;
                }
            } else if (IsAsciiSpace(c.unicode())) {
                if (!LineStart && !SpacePending) {
                    SpacePending = ownSpace = true;
                    SpaceFormat = format;
                }
                continue;
            }
            if (SpacePending && ownSpace) {
                run += u' ';
                SpacePending = false;
            }
            FlushSpace(style); // one an element before left, in its format
            ownSpace = false;
            run += c;
            LineStart = false;
        }
        Insert(run, style, format);
    }

    void LineBreak(const TStyle& style) {
        SpacePending = false;
        Begin(style);
        Cursor.insertText(QString(QChar::LineSeparator), Format(style));
        LineStart = true;
    }

    // An image is never read (a chat page's come from its server): its place is kept.
    void Image(const GumboElement& element, const TStyle& style) {
        FlushSpace(style);
        Begin(style);
        QTextImageFormat image;
        image.merge(Format(style));
        image.setName(Attribute(element, "src"));
        bool ok = false;
        if (const int width = Attribute(element, "width").toInt(&ok); ok && width > 0)
            image.setWidth(width);
        if (const int height = Attribute(element, "height").toInt(&ok); ok && height > 0)
            image.setHeight(height);
        Cursor.insertImage(image);
        LineStart = false;
    }

    // A block ends; the next one starts with what comes next, so none is left empty.
    void BlockBreak() {
        SpacePending = false;
        LineStart = true;
        BlockPending |= !Empty;
    }

    // Something is about to be written: into a new block if one ended.
    void Begin(const TStyle& style) {
        if (BlockPending) {
            Cursor.insertBlock(QTextBlockFormat());
            BlockPending = false;
        }
        if (Empty && style.Centred) {
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            Cursor.setBlockFormat(centred);
        }
        Empty = false;
    }

    void FlushSpace(const TStyle& style) {
        if (!SpacePending)
            return;
        SpacePending = false;
        Begin(style);
        Cursor.insertText(QStringLiteral(" "), SpaceFormat);
    }

    void Insert(const QString& text, const TStyle& style, const QTextCharFormat& format) {
        if (text.isEmpty())
            return;
        Begin(style);
        InsertText(Cursor, text, format);
    }

    QTextCharFormat Format(const TStyle& style) const {
        QTextCharFormat format;
        format.setProperty(QTextFormat::FontPixelSize, style.PixelSize);
        format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(style.Italic);
        format.setFontStrikeOut(style.Strike);
        if (style.Colour)
            format.setForeground(*style.Colour);
        if (style.Underline) {
            format.setFontUnderline(true);
            format.setUnderlineColor(*style.Underline);
        }
        if (!style.Families.isEmpty())
            format.setFontFamilies(style.Families);
        if (style.Align != QTextCharFormat::AlignNormal)
            format.setVerticalAlignment(style.Align);
        if (!style.Href.isNull()) {
            format.setAnchor(true);
            format.setAnchorHref(style.Href);
        }
        return format;
    }

    QTextCursor Cursor;
    TPalette Palette;
    bool LineStart = true;     // spaces here are dropped
    bool SpacePending = false; // a space is kept only if text follows it on the line
    QTextCharFormat SpaceFormat;
    bool Empty = true;         // the current block holds nothing yet
    bool BlockPending = false; // a block ended: what follows starts a new one
};

struct TGumboOutputDeleter {
    void operator()(GumboOutput* output) const {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

} // namespace

// Emoji sequences go in the colour emoji font whole, with no other font merged in: Qt
// picks a font for each code point otherwise, and a sequence falls apart into several
// glyphs (the emoji font has no U+FE0F, so a text font took it, and what followed).
void InsertText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format) {
    static const bool emojiFont = QFontDatabase::families().contains(kEmojiFamily);
    QTextCharFormat emojiFormat = format;
    emojiFormat.setFontFamilies(QStringList{kEmojiFamily});
    emojiFormat.setFontStyleStrategy(QFont::NoFontMerging);
    // Runs of plain characters and runs of emoji, each written at once.
    qsizetype from = 0, run = 0;
    bool emojiRun = false;
    const auto write = [&](qsizetype end) {
        cursor.insertText(text.mid(run, end - run), emojiRun ? emojiFormat : format);
        run = end;
    };
    for (const qsizetype end : PreviewText::GraphemeEnds(text)) {
        const bool emoji = emojiFont && IsEmoji(QStringView(text).mid(from, end - from));
        if (from > run && emoji != emojiRun)
            write(from);
        emojiRun = emoji;
        from = end;
    }
    write(text.size());
}

void Render(QStringView html, QTextDocument* document, const TPalette& palette) {
    document->clear();
    const QByteArray utf8 = html.toUtf8();
    // Read as a chat page reads a message: a fragment inside one of its blocks.
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.max_errors = 0;
    const std::unique_ptr<GumboOutput, TGumboOutputDeleter> output(
        gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size())));
    if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT)
        return;
    TWriter writer(document, palette);
    writer.Write(output->root->v.element);
}

std::optional<int> LegacyFontSize(QStringView value) {
    qsizetype i = 0;
    while (i < value.size() && IsAsciiSpace(value[i].unicode()))
        ++i;
    int sign = 0;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        sign = value[i++] == u'+' ? 1 : -1;
    const qsizetype digits = i;
    int number = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
        number = std::min(number * 10 + (value[i].unicode() - u'0'), 1000);
    if (i == digits)
        return std::nullopt;
    if (sign != 0)
        number = 3 + sign * number;
    return std::clamp(number, 1, 7);
}

std::optional<QColor> LegacyColour(QStringView value) {
    QString input = value.trimmed().toString();
    if (input.isEmpty() || input.compare(u"transparent", Qt::CaseInsensitive) == 0)
        return std::nullopt;
    static const QRegularExpression name("^[A-Za-z]+$");
    if (name.match(input).hasMatch())
        if (const QColor named = QColor::fromString(input); named.isValid())
            return named;
    static const QRegularExpression shortHex("^#[0-9A-Fa-f]{3}$");
    if (shortHex.match(input).hasMatch())
        return QColor::fromString(input);
    QString hex;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
            hex += QStringLiteral("00");
            ++i;
        } else {
            hex += input[i];
        }
    }
    hex.truncate(128);
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    for (QChar& c : hex)
        if (!isxdigit(c.unicode() < 128 ? c.unicode() : 0))
            c = u'0';
    while (hex.isEmpty() || hex.size() % 3 != 0)
        hex += u'0';
    qsizetype length = hex.size() / 3;
    QString parts[3] = {hex.mid(0, length), hex.mid(length, length), hex.mid(2 * length)};
    if (length > 8) {
        for (QString& part : parts)
            part = part.right(8);
        length = 8;
    }
    while (length > 2 && parts[0][0] == u'0' && parts[1][0] == u'0' && parts[2][0] == u'0') {
        for (QString& part : parts)
            part.remove(0, 1);
        --length;
    }
    if (length > 2)
        for (QString& part : parts)
            part.truncate(2);
    return QColor(parts[0].toInt(nullptr, 16), parts[1].toInt(nullptr, 16),
                  parts[2].toInt(nullptr, 16));
}

bool BreaksLine(QStringView tagName) {
    // No tag name is longer; counting a huge line asks this for every tag, so no allocation.
    constexpr qsizetype kLongest = 16;
    if (tagName.isEmpty() || tagName.size() > kLongest)
        return false;
    char name[kLongest];
    for (qsizetype i = 0; i < tagName.size(); ++i)
        name[i] = tagName[i].unicode() < 128 ? char(tagName[i].unicode()) : '?';
    const GumboTag tag = gumbo_tagn_enum(name, unsigned(tagName.size()));
    return tag == GUMBO_TAG_BR || IsBlock(tag);
}

} // namespace PreviewHtml
