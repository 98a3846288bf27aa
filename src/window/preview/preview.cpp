#include "preview.h"

#include "markupreaders.h"
#include "memo.h"
#include "previewhtml.h"
#include "previewtext.h"
#include "screenfit.h"
#include "screenplace.h"
#include "ui_preview.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <climits>

const QColor TPreview::kLightBase(0xFF, 0xFF, 0xFF);
const QColor TPreview::kLightText(0x00, 0x00, 0x00);
const QColor TPreview::kDarkBase(0x1E, 0x1F, 0x22);
const QColor TPreview::kDarkText(0xE6, 0xE6, 0xE6);

namespace {

// A paragraph's counts, kept with it until its text or what comes before it changes.
struct TBlockCounts : QTextBlockUserData {
    int Revision = 0;
    PreviewText::TReadState Entry;
    PreviewText::TPieceCounts Counts;
};

// The document the preview renders into. Qt would read an image or style sheet that the
// line names from the local disk (a chat page fetches them from its server); a name such
// as /dev/zero would never finish. The preview loads nothing: an image is a blank pixel
// (a valid one, or Qt would still try the file) and a style sheet is empty.
class TOfflineDocument : public QTextDocument {
  public:
    using QTextDocument::QTextDocument;

  protected:
    QVariant loadResource(int type, const QUrl&) override {
        if (type == QTextDocument::ImageResource) {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }
        return QString();
    }
};

// Characters of the rendered document that a reader sees: line breaks are none.
QString RenderedText(const QTextDocument* document) {
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        text += block.text();
    text.remove(QChar::LineSeparator);
    return text;
}

} // namespace

TPreview::TPreview(TMemo* memo, QWidget* owner)
    : QWidget(owner, Qt::Window), ui(new Ui::TPreview), Memo(memo), Owner(owner) {
    ui->setupUi(this);
    // It belongs to the main window: it never keeps the program running on its own, and
    // showing it leaves the keyboard where the user is typing.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    ui->View->setOpenExternalLinks(false);
    ui->View->setDocument(new TOfflineDocument(ui->View));
    ui->View->document()->setUndoRedoEnabled(false);
    // A caret shows where the keyboard is, and lets the keys select a part to copy.
    ui->View->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    ApplyBackground();

    Pending.setSingleShot(true);
    Pending.setInterval(0);
    connect(&Pending, &QTimer::timeout, this, &TPreview::Refresh);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TPreview::TextChanged);
    connect(ui->DarkBackground, &QCheckBox::toggled, this, &TPreview::ApplyBackground);
    Owner->installEventFilter(this);
    // Placed with its owner's frame before it has one of its own; again with its own.
    new ScreenFit::TFrameWatch(this, [this] {
        if (Placed && ScreenFit::Frame(this) != ShownFrame)
            PlaceBesideOwner();
    });
}

TPreview::~TPreview() = default;

void TPreview::Open() {
    Pending.stop();
    Refresh();
    if (!Placed)
        PlaceBesideOwner();
    if (isVisible()) {
        raise();
        return;
    }
    // Some platforms activate every window they show, whatever it asks for; the
    // activation that comes with showing goes straight back to where the user was.
    ReturnActivation = QApplication::activeWindow();
    QTimer::singleShot(kShowSettles, this, [this] { ReturnActivation = nullptr; });
    show();
}

bool TPreview::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && ReturnActivation) {
        QWidget* const back = ReturnActivation;
        ReturnActivation = nullptr;
        back->activateWindow();
    }
    return QWidget::event(event);
}

void TPreview::TextChanged() {
    if (isVisible())
        Pending.start();
}

// The memo's text as a chat's input field holds it once pasted: the input drops the line
// breaks, so the memo's paragraphs simply follow one another. A huge line is read from
// the memo's paragraphs as they are, never copied whole: each keeps its counts until it
// changes, so a key pressed in a memo of many megabytes costs a walk over the paragraphs.
// The memo's line counted paragraph by paragraph, each keeping its counts until it changes;
// `head` gets the line up to a little past what may be shown.
TPreview::TLineCounts TPreview::CountLine(QString& head) const {
    const QTextDocument* document = Memo->document();
    const qsizetype headLength = kShownLength + 64;
    PreviewText::TReadState state;
    TLineCounts line;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        auto* counts = static_cast<TBlockCounts*>(block.userData());
        QString text;
        if (head.size() < headLength) {
            text = TMemo::TextOf(block);
            head += QStringView(text).left(headLength - head.size());
        }
        if (!counts || counts->Revision != block.revision() || counts->Entry != state) {
            if (text.isNull())
                text = TMemo::TextOf(block);
            if (!counts) {
                counts = new TBlockCounts;
                block.setUserData(counts);
            }
            counts->Revision = block.revision();
            counts->Entry = state;
            counts->Counts = PreviewText::CountPiece(text, state);
        }
        line.Utf8Bytes += counts->Counts.Utf8Bytes;
        line.Visible += counts->Counts.Visible;
        state = counts->Counts.Exit;
    }
    // Each paragraph but the last ends in a break that is no character of the line.
    line.Length = document->characterCount() - document->blockCount();
    return line;
}

void TPreview::Refresh() {
    if (!ReadsAsHtml()) {
        RefreshMarkup();
        return;
    }
    QString head;
    TLineCounts line = CountLine(head);
    const qsizetype shown = PreviewText::ShownEnd(head, kShownLength);
    const bool cut = shown < line.Length;
    head.truncate(shown);
    if (head != ShownHtml) {
        ShownHtml = head;
        Render();
    }
    ShowCut(cut);
    // What fits is counted as it is rendered; a longer line by the same rules read directly.
    if (!cut)
        line.Visible = PreviewText::Graphemes(RenderedText(ui->View->document()));
    ShowCounts(line);
}

// The line is read whole: a code's meaning may hang on what comes much later (a BBCode tag
// is a tag only when it is closed), and the counts are of the whole line anyway.
void TPreview::RefreshMarkup() {
    const QTextDocument* memo = Memo->document();
    QString line;
    line.reserve(memo->characterCount());
    for (QTextBlock block = memo->begin(); block.isValid(); block = block.next())
        line += TMemo::TextOf(block);
    if (line != ShownLine || ShownLine.isNull()) {
        ShownLine = line;
        Render();
    }
    ShowCut(ShownCut);
    ShowCounts({line.size(), PreviewText::Utf8Size(line), ShownVisible});
}

void TPreview::ShowCut(bool cut) {
    ui->CutNote->setText(cut ? tr("Строка длинная: показано только её начало. "
                                              "Счёт ниже — по всей строке.")
                             : QString());
    ui->CutNote->setVisible(cut);
}

void TPreview::ShowCounts(const TLineCounts& line) {
    const QLocale locale; // the window's language: 12 345 in Russian, 12,345 in English
    // A screen reader hears a number by its caption: the name carries both.
    const auto show = [&](QLabel* value, const QLabel* caption, qsizetype count) {
        value->setText(locale.toString(count));
        value->setAccessibleName(caption->text() + QLatin1Char(' ') + value->text());
    };
    show(ui->Length, ui->LengthLabel, line.Length);
    show(ui->Size, ui->SizeLabel, line.Utf8Bytes);
    show(ui->Visible, ui->VisibleLabel, line.Visible);
    if (ChatLimit.Max == 0) {
        ui->Limit->setText(tr("нет"));
    } else {
        const bool bytes = ChatLimit.Unit == TCountUnit::Bytes;
        const qsizetype counted = bytes ? line.Utf8Bytes : line.Length;
        const int most = int(std::min<std::size_t>(ChatLimit.Max, INT_MAX));
        ui->Limit->setText(QStringLiteral("%1 — %2").arg(
            bytes ? tr("%Ln байтов UTF-8", nullptr, most) : tr("%Ln знаков UTF-16", nullptr, most),
            counted <= static_cast<qsizetype>(ChatLimit.Max) ? tr("строка влезает")
                                                              : tr("строка НЕ влезает")));
    }
    ui->Limit->setAccessibleName(ui->LimitLabel->text() + QLatin1Char(' ') + ui->Limit->text());
}

void TPreview::SetLimit(TChatLimit limit) {
    ChatLimit = limit;
    if (isVisible())
        Refresh();
}

void TPreview::Follow(const TLineSettings* settings) {
    SetLimit(settings->Get().Limit);
    connect(settings, &TLineSettings::Changed, this,
            [this, settings] { SetLimit(settings->Get().Limit); });
}

void TPreview::SetMarkup(TMarkup markup, const QString& element) {
    if (markup == LineMarkup && element == Element)
        return;
    LineMarkup = markup;
    Element = element;
    // Nothing shown so far holds for the new markup.
    ShownHtml = QString();
    ShownLine = QString();
    ui->View->document()->clear();
    if (isVisible())
        Refresh();
}

bool TPreview::ReadsAsHtml() const {
    if (LineMarkup == TMarkup::Template)
        return Element.size() > 1 && Element[0] == u'<' && Element[1].isLetter() &&
               Element[1].unicode() < 128;
    return MarkupInfo(LineMarkup).ReadsAsHtml;
}

void TPreview::Render() {
    if (!ReadsAsHtml()) {
        const MarkupReaders::TShown shown =
            MarkupReaders::Render(LineMarkup, ShownLine, ui->View->document(), kShownLength);
        ShownVisible = shown.Visible;
        ShownCut = shown.Cut;
    } else {
        const QPalette& palette = ui->View->palette();
        PreviewHtml::Render(ShownHtml, ui->View->document(),
                            {palette.color(QPalette::Text), palette.color(QPalette::Link)});
    }
    ShowFromTop();
}

// The view's caret was carried along by the text put in before it, to the line's end, and the
// view scrolled after it: a line is shown from its beginning, its scroll bars sized to the
// whole of it (the document is otherwise laid out bit by bit, the bars following).
void TPreview::ShowFromTop() {
    QTextDocument* document = ui->View->document();
    document->documentLayout()->documentSize();
    ui->View->setTextCursor(QTextCursor(document));
    ui->View->verticalScrollBar()->setValue(0);
    ui->View->horizontalScrollBar()->setValue(0);
}

// The line's own colours are never adjusted; only text without a colour of its own (and
// the underline such text declares) takes the background's natural one.
void TPreview::ApplyBackground() {
    const bool dark = ui->DarkBackground->isChecked();
    QPalette palette = ui->View->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, dark ? kDarkBase : kLightBase);
        palette.setColor(group, QPalette::Text, dark ? kDarkText : kLightText);
        // A link without a colour of its own in a browser's blue, readable on either.
        palette.setColor(group, QPalette::Link,
                         dark ? QColor(0x8A, 0xB4, 0xF8) : QColor(0x00, 0x00, 0xEE));
    }
    ui->View->setPalette(palette);
    Render();
}

// Below the main window, or above or beside it where the screen has no room below, made
// smaller where that gives it a side of its own; never where the main window would hide
// it, nor over the message, Make and the status bar, as far as the screen allows. Smaller
// than its least size only on a screen too small for that, and then it scrolls. Placed
// again once the window system has framed it, with that frame.
void TPreview::PlaceBesideOwner() {
    Placed = true;
    const QRect area = ScreenFit::Area(Owner);
    const QMargins frame = ScreenFit::Frame(this);
    const QSize least = minimumSizeHint();
    const QRect ownerClient = Owner->geometry();
    // Where each control is seen: within the owner, and within the scroll area that holds
    // the form on a small screen.
    const auto seen = [&](const TGroups& groups) {
        QList<QRect> rects;
        for (const QList<QWidget*>& group : groups) {
            // The band of the whole group: a control scrolled out of view is kept clear
            // for when it is scrolled back.
            QRect around, view = ownerClient;
            for (const QWidget* control : group) {
                around |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
                for (const QWidget* w = control->parentWidget(); w && !w->isWindow();
                     w = w->parentWidget())
                    view &= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
            }
            around &= view;
            if (!around.isEmpty())
                rects << around;
        }
        return rects;
    };
    const QRect place =
        ScreenPlace::Beside({size(), least, kLeastScrolled, frame, 8}, Owner->frameGeometry(),
                            seen(InSight), area, seen(AlsoInSight));
    const QSize client = place.size().shrunkBy(frame);
    if (client.width() < least.width() || client.height() < least.height())
        ScreenFit::Scroll(this);
    move(place.topLeft());
    resize(client);
    ShownFrame = frame;
}

bool TPreview::eventFilter(QObject* watched, QEvent* event) {
    // Closing the main window hides it; minimizing it is the window system's own hide.
    if (watched == Owner && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QWidget::eventFilter(watched, event);
}

void TPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
