#include "markupreaders.h"

#include "previewhtml.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace MarkupReaders {

namespace {

QColor FromRgb(TRgb colour) {
    return QColor(colour.Red, colour.Green, colour.Blue);
}

QTextCharFormat Format(const TStyle& style) {
    // The HTML reader's usual size, a browser's "medium".
    constexpr int kUsualPixels = 16;
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontPixelSize,
                       style.PixelSize > 0 ? style.PixelSize : kUsualPixels);
    format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.Italic);
    format.setFontUnderline(style.Underline);
    format.setFontStrikeOut(style.Strike);
    if (style.Colour)
        format.setForeground(FromRgb(*style.Colour));
    if (style.Background)
        format.setBackground(FromRgb(*style.Background));
    if (style.Monospace)
        format.setFontFamilies(QStringList{QStringLiteral("monospace")});
    return format;
}

} // namespace

TShown Render(TMarkup markup, QStringView line, QTextDocument* document, qsizetype shownLength) {
    const TReading reading =
        ReadLine(markup, std::u16string_view(line.utf16(), static_cast<std::size_t>(line.size())),
                 static_cast<std::size_t>(shownLength));
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const TRun& run : reading.Runs)
        PreviewHtml::InsertText(
            cursor, QString::fromUtf16(run.Text.data(), static_cast<qsizetype>(run.Text.size())),
            Format(run.Style));
    cursor.endEditBlock();
    return {static_cast<qsizetype>(reading.Visible), reading.Cut};
}

} // namespace MarkupReaders
