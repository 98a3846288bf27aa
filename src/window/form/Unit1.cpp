#include "Unit1.h"

#include "application.h"

#include "busycursor.h"
#include "composer.h"
#include "owncoloursdialog.h"
#include "preview.h"
#include "screenfit.h"
#include "screenplace.h"
#include "ui_Unit1.h"
#include "windowwords.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// While "Свои" is checked and no colours are saved.
QString NoOwnColoursNotice() {
    return TForm1::tr("Своих цветов ещё нет: выберите их — Enter или «…»");
}

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A tag field's text for tags in `markup`: C escapes where its codes print nothing.
QString TagText(std::string_view bytes, TMarkup markup) {
    return MarkupInfo(markup).EscapedTags ? FromView(ShowEscapes(bytes)) : FromView(bytes);
}

// Where the first byte that starts no UTF-8 character is, if anywhere.
std::optional<std::size_t> NotUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        const unsigned char b = at(0);
        const std::size_t length = b < 0x80   ? 1
                                   : b < 0xC2 ? 0
                                   : b < 0xE0 ? 2
                                   : b < 0xF0 ? 3
                                   : b < 0xF5 ? 4
                                              : 0;
        if (length == 0 || i + length > bytes.size())
            return i;
        // The second byte's range rules out overlong forms, surrogates and past U+10FFFF.
        const unsigned char least = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const unsigned char most = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        if (length > 1 && (at(1) < least || at(1) > most))
            return i;
        for (std::size_t k = 2; k < length; ++k)
            if ((at(k) & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return std::nullopt;
}

// The tags a field's text stands for in `markup`, or none with `error` saying why. The
// clipboard holds text, so escaped bytes must make UTF-8.
std::optional<std::string> TagBytes(const QString& text, TMarkup markup, QString* error) {
    if (!MarkupInfo(markup).EscapedTags)
        return text.toStdString();
    TRequestError why;
    std::optional<std::string> bytes = ReadEscapes(text.toStdString(), &why);
    if (!bytes) {
        if (error)
            *error = WindowWords::Fault(why);
        return std::nullopt;
    }
    if (const auto bad = NotUtf8(*bytes)) {
        if (error)
            *error = TForm1::tr("байт %1 не начинает знак UTF-8, а буфер обмена "
                                "держит только текст")
                         .arg(FromView(ShowEscapes(bytes->substr(*bad, 1))));
        return std::nullopt;
    }
    return bytes;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(new Ui::TForm1) {
    ui->setupUi(this);
    // A fixed single border with minimize but no maximize box; setFixedSize alone would
    // still offer maximize. uic applies a top-level form's size but not its place.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    MakeHint = ui->Button1->statusTip();
    DesignSize = size();
    setFixedSize(DesignSize);
    PlaceOnScreen();
    // The window manager's frame is known only once the window is shown.
    new ScreenFit::TFrameWatch(this, [this] { PlaceOnScreen(); });
    Hints = new THintTracker(ui->StatusBar1);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // A click on Make leaves the focus in the message field, where Make puts it back anyway:
    // taking it away first would repaint the whole message, and Qt measures a long message
    // anew at every repaint (seconds for one rich in colour emoji).
    ui->Button1->setFocusPolicy(Qt::TabFocus);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ui->ButtonOwn, &QPushButton::clicked, this,
            [this] { EditOwnColours(TOwnColoursDialog::TPurpose::LineSettings); });
    connect(ui->RadioButton7, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            AskOwn(TOwnAsk::Checked);
    });
    connect(ui->RadioButton7, &TRadioButton::MouseClicked, this,
            [this] { AskOwn(TOwnAsk::Clicked); });
    connect(ui->RadioButton7, &TRadioButton::EnterPressed, this,
            [this] { AskOwn(TOwnAsk::Entered); });
    for (TRadioButton* radio : {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3,
                                ui->RadioButton4, ui->RadioButton5, ui->RadioButton6})
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            if (checked) {
                LastScheme = radio;
                Hints->WithdrawNotice(NoOwnColoursNotice());
            }
        });
    LastScheme = ui->RadioButton1;
    Settings = new TLineSettings(this);
    connect(Settings, &TLineSettings::Changed, this, &TForm1::FollowMarkup);
    FollowMarkup();
    // No control of the form uses F3; it works wherever the focus is in the window.
    auto* previewKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    previewKey->setContext(Qt::WindowShortcut);
    connect(previewKey, &QShortcut::activated, this, &TForm1::ShowPreview);
    connect(ui->Memo1, &TMemo::PreviewRequested, this, &TForm1::ShowPreview);
}

TForm1::~TForm1() = default;

// The design place, scaled with the desktop's font like the form itself, where the window
// fits; otherwise as near to it as the screen's free area allows. A form larger than that
// area is shown in a scroll area as large as the area. The window system's frame counts
// once it is known.
void TForm1::PlaceOnScreen() {
    const QPoint design(195, 117);
    QScreen* screen = QGuiApplication::screenAt(design);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = ScreenFit::Frame(this);
    const QRect area = ScreenFit::Area(screen);
    const QSize fitted =
        ScreenPlace::Scrolled(DesignSize, area.size().shrunkBy(frame),
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    if (fitted != size()) {
        QScrollArea* scroll = ScreenFit::Scroll(this);
        setFixedSize(fitted);
        scroll->setGeometry(rect());
    }
    move(ScreenPlace::Fit(QRect(design, size().grownBy(frame)), area));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        PlaceOnScreen();
        if (!Settings->Dropped().isEmpty())
            QMetaObject::invokeMethod(this, &TForm1::SayDroppedSettings, Qt::QueuedConnection);
    }
}

// Someone who starts the program from a menu never sees standard error: what the settings
// file held that was not taken is said once, over the window that has just opened. The box
// does not hold up the window: it is window-modal and left to be read.
void TForm1::SayDroppedSettings() {
    const QString path = QDir::toNativeSeparators(TChatSettings::Path());
    QString text = tr("Настройки из файла %1 прочитаны не целиком. Отброшено:").arg(path);
    for (const QString& dropped : Settings->Dropped())
        text += QStringLiteral("\n• ") + dropped;
    text += QStringLiteral("\n\n") +
            tr("Вместо отброшенного взяты значения по умолчанию. Файл будет написан заново, "
               "когда вы нажмёте OK в «…», а его старый текст останется рядом, в %1.")
                .arg(path + QStringLiteral(".bad"));
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("DroppedSettings"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1::Button1Click() {
    // A second press on an emptied field (a double click, say) would replace the line just
    // made, in the memo and on the clipboard, with an empty one.
    if (ui->Edit3->Message().isEmpty() && MadeALine && !ui->Memo1->IsEmpty()) {
        Hints->ShowNotice(tr("Нечего переделывать: сообщение пустое!"));
        ui->Edit3->setFocus();
        return;
    }
    // Asked for first: the request takes the colours (and the limit) the dialog kept.
    if (CheckedScheme() == lsOwn && Settings->Get().Stops.empty() && !EditOwnColours()) {
        Hints->ShowNotice(tr("Строка не сделана: своих цветов нет!"));
        return;
    }
    QString error;
    QWidget* wrong = nullptr;
    const std::optional<TLineRequest> request = Request(error, wrong);
    if (!request) { // nothing made: the memo, the clipboard and the fields stay
        TApplication::ErrorBox(error);
        wrong->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::optional<TBusyCursor> busy;
    busy.emplace(ui->Edit3->Message().size() >= kBusyMessage);
    // A line that cannot fit the chat's limit is not made: the memo, the clipboard and the
    // message stay as they are, and the error box says what the line would need.
    TLineFit fit;
    std::string line;
    try {
        line = ComposeLine(*request, UtcMillisecondsOfDay, &fit);
    } catch (const TLineTooLong& e) {
        busy.reset();
        const bool bytes = e.Limit.Unit == TCountUnit::Bytes;
        const int needed = int(std::min<std::size_t>(e.Needed, INT_MAX));
        TApplication::ErrorBox(
            (bytes ? tr("Строка не влезет в чат: ей нужно не меньше %Ln байтов UTF-8, а предел — %1",
                        nullptr, needed)
                   : tr("Строка не влезет в чат: ей нужно не меньше %Ln знаков UTF-16, а предел — %1",
                        nullptr, needed))
                .arg(QLocale().toString(qulonglong(e.Limit.Max))));
        return;
    }
    const TMemo::TStep step(ui->Memo1);
    // All or nothing: should filling the memo or taking the clipboard fail (in practice for
    // want of memory), the memo is left empty rather than holding a cut-off line, and the
    // message stays in its field. The error goes on to the error box.
    try {
        ui->Memo1->ReplaceWithLine(QString::fromStdString(line));
    } catch (...) {
        ui->Memo1->Clear();
        throw;
    }
    if (fit.Elements < fit.Characters)
        ShowSharedOut(fit);
    MadeALine = true;
    // Ctrl+Z in the field brings the message back, to try another scheme on it.
    ui->Edit3->ClearUndoably();
    ui->Edit3->setFocus();
}

std::optional<TLineRequest> TForm1::Request(QString& error, QWidget*& wrong) const {
    const TChatSettings& settings = Settings->Get();
    std::string tags[2];
    const std::pair<TEdit*, QLabel*> fields[] = {{ui->Edit1, ui->Label1}, {ui->Edit2, ui->Label2}};
    for (int i = 0; i < 2; ++i) {
        QString why;
        std::optional<std::string> bytes = TagBytes(fields[i].first->text(), settings.Markup, &why);
        // Each field alone, so that the error names the one to fix.
        if (const auto bad = !bytes   ? std::nullopt
                             : i == 0 ? TagsError(settings.Markup, *bytes, {})
                                      : TagsError(settings.Markup, {}, *bytes)) {
            why = WindowWords::Fault(*bad);
            bytes.reset();
        }
        if (!bytes) {
            error = tr("Строка не сделана: %1 — %2")
                        .arg(fields[i].second->text().chopped(1), why);
            wrong = fields[i].first;
            return std::nullopt;
        }
        tags[i] = std::move(*bytes);
    }
    // The dialog and the settings file take only a good element; this is for safety's sake.
    if (const auto bad =
            settings.Markup == TMarkup::Template ? TemplateError(settings.Element) : std::nullopt) {
        error = tr("Строка не сделана: свой элемент разметки не годится (%1); "
                   "исправьте его в «…»")
                    .arg(WindowWords::Fault(*bad));
        wrong = ui->ButtonOwn;
        return std::nullopt;
    }
    return TLineRequest{.SizeText = ui->Edit4->text().toStdString(),
                        .OpenTags = std::move(tags[0]),
                        .CloseTags = std::move(tags[1]),
                        .Message = ui->Edit3->Message().toStdString(),
                        .Scheme = CheckedScheme(),
                        .Stops = settings.Stops,
                        .Limit = settings.Limit,
                        .Markup = settings.Markup,
                        .Element = settings.Element,
                        .ElementEscape = settings.ElementEscape};
}

void TForm1::FollowMarkup() {
    const TMarkup markup = Settings->Get().Markup;
    const TMarkupInfo& info = MarkupInfo(markup);
    if (markup != FieldsMarkup) {
        const TMarkupInfo& before = MarkupInfo(FieldsMarkup);
        const auto follow = [&](TEdit* field, std::string_view was, std::string_view now) {
            if (TagBytes(field->text(), FieldsMarkup, nullptr) == was)
                field->setText(TagText(now, markup));
        };
        follow(ui->Edit1, before.OpenTags, info.OpenTags);
        follow(ui->Edit2, before.CloseTags, info.CloseTags);
        FieldsMarkup = markup;
    }
    if (PreviewWindow)
        PreviewWindow->SetMarkup(markup, QString::fromStdString(Settings->Get().Element));
    for (QWidget* size : {static_cast<QWidget*>(ui->Label5), static_cast<QWidget*>(ui->Edit4),
                          static_cast<QWidget*>(ui->UpDown1)})
        size->setEnabled(info.HasSize);
    // The form's hint for HTML, the markup's name in the place of "HTML" for the others.
    ui->Button1->setStatusTip(
        QString(MakeHint).replace(QLatin1String("HTML"), WindowWords::MarkupName(markup)));
    const QString description = WindowWords::MarkupDescription(markup);
    const QString named = tr("Разметка: %1").arg(description);
    FitMarkupPanel(named, description, WindowWords::MarkupName(markup));
    ui->MarkupPanel->setAccessibleName(named); // a screen reader hears both
}

// A panel of the design's width squeezed its text to a few pixels: it takes the width its
// text needs from the status bar, up to a third of the form, which leaves the bar room for
// its hints; a description wider than that gives way to the markup's short name, and only a
// name wider still is made smaller.
void TForm1::FitMarkupPanel(const QString& named, const QString& description,
                            const QString& shortName) {
    TStatusPanel* panel = ui->MarkupPanel;
    if (PanelDesign.isNull())
        PanelDesign = panel->geometry();
    const QFontMetricsF metrics(panel->font(), panel);
    const int frame = panel->width() - panel->TextArea().width();
    const auto needs = [&](const QString& text) {
        return std::max(PanelDesign.width(),
                        int(std::ceil(metrics.horizontalAdvance(text))) + frame + 8);
    };
    const int most = std::max(PanelDesign.width(), DesignSize.width() / 3);
    // The words and the markup's description, else the description, else its short name.
    QString text = needs(named) <= most ? named : description;
    if (needs(text) > most && needs(shortName) <= most)
        text = shortName;
    // A font so wide that even the short name does not fit keeps the design's width: the
    // bar's hints, made smaller too, need their room more.
    const int width = needs(text) <= most ? needs(text) : PanelDesign.width();
    const int right = PanelDesign.x() + PanelDesign.width();
    panel->setGeometry(right - width, PanelDesign.y(), width, PanelDesign.height());
    QRect bar = ui->StatusBar1->geometry();
    bar.setRight(right - width - 1);
    ui->StatusBar1->setGeometry(bar);
    panel->setText(text);
}

// The status bar says how many characters share a colour when the limit made them share.
void TForm1::ShowSharedOut(const TLineFit& fit) {
    const std::size_t fewest = fit.Characters / fit.Elements;
    const std::size_t most = fewest + (fit.Characters % fit.Elements ? 1 : 0);
    // The noun agrees with the last number, through the catalogue's plural forms: по 21 знаку,
    // по 2–3 знака, по 10–11 знаков.
    const int n = int(std::min<std::size_t>(most, INT_MAX));
    Hints->ShowNotice(
        fewest == most
            ? tr("Цвета поделены, чтобы строка влезла в предел: по %Ln знаков на цвет", nullptr, n)
            : tr("Цвета поделены, чтобы строка влезла в предел: по %1–%Ln знаков на цвет", nullptr,
                 n)
                  .arg(QLocale().toString(qulonglong(fewest))));
}

void TForm1::Button2Click() {
    const TMemo::TStep step(ui->Memo1);
    ui->Memo1->Clear();
    ui->Memo1->AppendLine(tr("Прога написана да C++ и Qt %1").arg(QStringLiteral(QT_VERSION_STR)));
    ui->Memo1->AppendLine(tr(" для Интернет чатов (chat.example.org, www.example.com/chat)"));
    ui->Memo1->AppendLine(tr(" где поддерживаются такие тэги как <font>. !FreeWare!"));
    ui->Memo1->AppendLine(tr("Кому интересно, пишите - pestroslov@example.org"));
}

void TForm1::Button3Click() {
    ui->Memo1->SelectAll();
    ui->Memo1->CutToClipboard();
}

void TForm1::Button4Click() {
    close();
}

void TForm1::ShowPreview() {
    if (!PreviewWindow) {
        PreviewWindow = new TPreview(ui->Memo1, this);
        // The message and Make, and the status bar; where there is room, the other buttons
        // and the markup's panel too.
        PreviewWindow->KeepInSight(
            {{ui->Edit3, ui->Button1}, {ui->StatusBar1}},
            {{ui->Edit3, ui->Button1, ui->Button2, ui->Button3, ui->Button4}, {ui->MarkupPanel}});
        PreviewWindow->Follow(Settings);
        FollowMarkup();
    }
    PreviewWindow->Open();
}

// Each radio button stands for the scheme of its place in the one table of schemes.
TLineScheme TForm1::CheckedScheme() const {
    const std::pair<const TRadioButton*, TLineScheme> radios[] = {
        {ui->RadioButton1, lsGold},   {ui->RadioButton2, lsSilver}, {ui->RadioButton3, lsPink},
        {ui->RadioButton4, lsGreen},  {ui->RadioButton5, lsRandom}, {ui->RadioButton6, lsTags},
        {ui->RadioButton7, lsOwn},
    };
    for (const auto& [radio, scheme] : radios)
        if (radio->isChecked())
            return scheme;
    return lsGold;
}

bool TForm1::EditOwnColours(TOwnColoursDialog::TPurpose purpose) {
    TOwnColoursDialog dialog(Settings->Get(), this, purpose);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Settings->Set(dialog.Settings()); // the dialog has saved them
    if (!Settings->Get().Stops.empty())
        Hints->WithdrawNotice(NoOwnColoursNotice());
    return true;
}

void TForm1::AskOwn(TOwnAsk ask) {
    // Never inside the click or key itself: a modal dialog would run within its handler.
    if (PendingOwnAsk == TOwnAsk::None)
        QMetaObject::invokeMethod(this, &TForm1::OwnChosen, Qt::QueuedConnection);
    PendingOwnAsk = std::max(PendingOwnAsk, ask);
}

void TForm1::OwnChosen() {
    const TOwnAsk ask = std::exchange(PendingOwnAsk, TOwnAsk::None);
    if (!ui->RadioButton7->isChecked())
        return;
    if (ask == TOwnAsk::Entered || (ask == TOwnAsk::Clicked && Settings->Get().Stops.empty())) {
        // A click that chose "Свои" and opened the dialog is taken back with it; Enter on a
        // "Свои" already chosen leaves it chosen, as the keys chose it.
        if (!EditOwnColours() && Settings->Get().Stops.empty() && ask == TOwnAsk::Clicked)
            LastScheme->setChecked(true);
        // Left on an unchecked "Свои", the next Tab or arrow would choose it again.
        (ui->RadioButton7->isChecked() ? ui->RadioButton7 : LastScheme)
            ->setFocus(Qt::OtherFocusReason);
    }
    if (ui->RadioButton7->isChecked() && Settings->Get().Stops.empty())
        Hints->ShowNotice(NoOwnColoursNotice());
}
