/*
 * Lets the user edit the gradient's colours, the chat's limit and the line's markup, and saves
 * them only on OK. The rows of the stop list are the working copy of the colours: the buttons and
 * the ready sets read them out with Stops, change the vector and put it back through SetStops,
 * after which Changed refreshes the field, the buttons and the strip. The settings passed in stay
 * as they were in Given, so ChangedParts can compare the widgets with them and only the parts that
 * differ are written. Closing with OK first takes the colour's text, then checks the element, then
 * saves; a failure at any of these leaves the dialog open.
 */
#include "owncoloursdialog.h"

#include "screenfit.h"
#include "windowwords.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace {

QColor ToQColor(TRgb c) {
    return QColor(c.Red, c.Green, c.Blue);
}

TRgb FromQColor(const QColor& c) {
    // QColor gives its channels as int in 0–255, so the narrowing casts lose nothing.
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

QIcon Swatch(TRgb colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(ToQColor(colour));
    // A one-pixel outline of 15 by 15 covers pixels 0 to 15, the pixmap's very edge; 16 would put
    // the right and bottom lines outside it. The temporary painter ends with the statement, before
    // the pixmap is handed to the icon.
    QPainter(&pixmap).drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

TRgb Rgb(const char* text) {
    // Dereferences the parse unchecked, so the text must be a well-formed colour, as the literals
    // in Presets are.
    return *ParseRgb(text);
}

QString FromView(std::string_view text) {
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The game's codes: a typed § would take the character after it as a code.
QString TypedSectionNote() {
    return TOwnColoursDialog::tr("Набранный «§» показан как «⸹»: игра принимает «§» со следующим "
                          "знаком за код.");
}

// Said under the markup's choice where the markup asks for care.
QString MarkupNoteText(TMarkup markup) {
    switch (markup) {
    case TMarkup::Ampersand:
    case TMarkup::Spigot:
        return TypedSectionNote();
    case TMarkup::Section:
        return TOwnColoursDialog::tr("Для файлов плагинов и MOTD: «§», набранный в чате игры, "
                              "отключает игрока от сервера. ") +
               TypedSectionNote();
    case TMarkup::Irc99:
        return TOwnColoursDialog::tr("Цвета 16–98 многие клиенты IRC показывают иначе.");
    default:
        // Empty stands for no note, and MarkupChosen hides the label on it.
        return QString();
    }
}

} // namespace

TGradientStrip::TGradientStrip(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(20);
    setAccessibleName(TOwnColoursDialog::tr("Переход цветов"));
}

void TGradientStrip::SetStops(const std::vector<TRgb>& stops) {
    Stops = stops;
    // Only schedules a repaint; the strip draws from its own copy, so every change of the stops
    // has to come through here.
    update();
}

void TGradientStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Stops.size() < kMinStops)
        return;
    // The composer's own colours, a column each: the strip shows what the line will hold.
    const int width = std::max(2, this->width());
    // One colour is asked for per pixel column, and the loop counts on getting that many: a strip
    // 300 wide takes colours 0 to 299. A width below 2 is raised to 2, so there is room for both
    // ends of the gradient.
    const std::vector<TRgb> colours = OwnGradient(Stops, static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        painter.setPen(ToQColor(colours[static_cast<std::size_t>(x)]));
        painter.drawLine(x, 0, x, height() - 1);
    }
}

const std::vector<TOwnColoursDialog::TPreset>& TOwnColoursDialog::Presets() {
    // Built once, on first use. The names are only marked for translation here and translated when
    // MakePresets adds them. The first set is also what the dialog shows when no colours are
    // saved.
    static const std::vector<TPreset> presets = {
        {QT_TR_NOOP("Закат"), {Rgb("#FF5E3A"), Rgb("#FF9500"), Rgb("#FFCC00")}},
        {QT_TR_NOOP("Радуга"),
         {Rgb("#FF0000"), Rgb("#FF8000"), Rgb("#FFD000"), Rgb("#00B000"), Rgb("#0080FF"),
          Rgb("#8000FF")}},
        {QT_TR_NOOP("Море"), {Rgb("#003366"), Rgb("#0099CC"), Rgb("#33CCCC")}},
        {QT_TR_NOOP("Огонь"), {Rgb("#800000"), Rgb("#FF3300"), Rgb("#FFCC00")}},
        {QT_TR_NOOP("Лес"), {Rgb("#1B5E20"), Rgb("#66BB6A"), Rgb("#C0CA33")}},
        {QT_TR_NOOP("Красный в синий"), {Rgb("#FF0000"), Rgb("#0000FF")}},
    };
    return presets;
}

TOwnColoursDialog::TOwnColoursDialog(const TChatSettings& settings, QWidget* parent,
                                     TPurpose purpose)
    : QDialog(parent), Given(settings), Purpose(purpose) {
    setWindowTitle(tr("Свои цвета"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakePresets());
    layout->addLayout(MakeStopList());
    auto* form = new QFormLayout;
    AddColourRows(form);
    AddLimitRows(form);
    AddMarkupRows(form);
    layout->addLayout(form);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(Buttons);
    // Wired before the values go in but after all the rows are built: filling the stop list runs
    // Changed, which touches the field, the buttons and the strip.
    Connect();

    SetStops(settings.Stops.size() >= kMinStops ? settings.Stops : Presets().front().Stops);
    LimitBox->setValue(static_cast<int>(settings.Limit.Max));
    UnitBox->setCurrentIndex(settings.Limit.Unit == TCountUnit::Bytes ? 1 : 0);
    // The enum's value serves as the row, while ChosenMarkup goes back from the row through
    // kMarkups. The two agree only while the table lists the markups in the enum's order;
    // EscapeBox below depends on kElementEscapes in the same way.
    MarkupBox->setCurrentIndex(static_cast<int>(settings.Markup));
    // What Settings and ChangedParts fall back on while the field holds an element that is not
    // valid.
    KeptElement = settings.Element;
    ElementText->setText(QString::fromStdString(settings.Element));
    EscapeBox->setCurrentIndex(static_cast<int>(settings.ElementEscape));
    // Called directly because currentIndexChanged is not emitted when the saved markup is the row
    // already current, which is row 0 after filling; the fields' enabled state and the note would
    // then never be set.
    MarkupChosen();
    StopsEdited = false; // what it opened with is not an edit
    // On a screen too small for it (a large desktop font), it scrolls rather than putting
    // OK and Cancel out of reach.
    new ScreenFit::TOnShow(this);
}

QComboBox* TOwnColoursDialog::MakePresets() {
    PresetBox = new QComboBox(this);
    PresetBox->setObjectName(QStringLiteral("Presets"));
    PresetBox->setAccessibleName(tr("Готовые наборы"));
    // Row 0 is a prompt, not a set, so each set sits one row below its index in Presets: the first
    // set is row 1.
    PresetBox->addItem(tr("Готовые наборы…"));
    for (const TPreset& preset : Presets())
        PresetBox->addItem(tr(preset.Name));
    return PresetBox;
}

// The colours in order, with the buttons that add, remove, move and pick them.
QLayout* TOwnColoursDialog::MakeStopList() {
    auto* stopsRow = new QHBoxLayout;
    StopList = new QListWidget(this);
    StopList->setObjectName(QStringLiteral("StopList"));
    StopList->setAccessibleName(tr("Цвета по порядку"));
    stopsRow->addWidget(StopList, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one of these instead of OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    AddButton = button("Add", tr("Добавить"));
    RemoveButton = button("Remove", tr("Убрать"));
    UpButton = button("Up", tr("Выше"));
    DownButton = button("Down", tr("Ниже"));
    PickButton = button("Pick", tr("Выбрать цвет…"));
    buttons->addStretch();
    stopsRow->addLayout(buttons);
    return stopsRow;
}

// The colour's text field, what is wrong with it, and the gradient's strip.
void TOwnColoursDialog::AddColourRows(QFormLayout* form) {
    StopText = new QLineEdit(this);
    StopText->setObjectName(QStringLiteral("StopText"));
    // Empty is let through too, so that Enter or leaving the field always gets an answer.
    StopText->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(#[0-9A-Fa-f]{0,6})?")), StopText));
    // eventFilter sees Enter and the loss of focus before the field does, and takes the text on
    // either.
    StopText->installEventFilter(this);
    // The field's normal look, which MarkStopText starts from each time so that the red background
    // goes away again.
    StopTextPalette = StopText->palette();
    form->addRow(tr("Цвет (#RRGGBB):"), StopText);
    StopError = new QLabel(tr("Это не цвет: нужно #RRGGBB или #RGB"), this);
    StopError->setObjectName(QStringLiteral("StopError"));
    QPalette errorPalette = StopError->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    StopError->setPalette(errorPalette);
    StopError->hide();
    form->addRow(QString(), StopError);
    Strip = new TGradientStrip(this);
    Strip->setObjectName(QStringLiteral("Strip"));
    form->addRow(tr("Переход:"), Strip);
}

// The chat's limit, its unit and its range in words.
void TOwnColoursDialog::AddLimitRows(QFormLayout* form) {
    auto* limitRow = new QHBoxLayout;
    LimitBox = new QSpinBox(this);
    LimitBox->setObjectName(QStringLiteral("Limit"));
    // Guards the casts of kMost and of the saved limit to the spin box's int.
    static_assert(TChatLimit::kMost <= std::numeric_limits<int>::max());
    LimitBox->setRange(0, static_cast<int>(TChatLimit::kMost));
    // Replaces the number at the range's minimum, so 0, which means no limit, reads as a word.
    LimitBox->setSpecialValueText(tr("нет"));
    LimitBox->setAccessibleName(tr("Предел строки чата"));
    // The range in words, under the field and for screen readers: the spinner alone would
    // only stop at its end without saying why.
    const QString range =
        tr("0 — без ограничения, до %1")
            .arg(QLocale().toString(qulonglong(TChatLimit::kMost)));
    LimitBox->setAccessibleDescription(range);
    UnitBox = new QComboBox(this);
    UnitBox->setObjectName(QStringLiteral("Unit"));
    UnitBox->setAccessibleName(tr("Как чат считает длину"));
    // The order of these two rows is fixed by the code that uses them: the constructor, Settings
    // and ChangedParts take row 1 as bytes and any other as UTF-16.
    UnitBox->addItem(tr("знаков UTF-16 (как браузер)"));
    UnitBox->addItem(tr("байтов UTF-8 (как IRC)"));
    limitRow->addWidget(LimitBox);
    limitRow->addWidget(UnitBox, 1);
    form->addRow(tr("Предел строки:"), limitRow);
    auto* rangeLabel = new QLabel(range, this);
    rangeLabel->setObjectName(QStringLiteral("LimitRange"));
    form->addRow(QString(), rangeLabel);
}

// The markup, each row of the one table by its description, the template's element and how
// it writes {c}.
void TOwnColoursDialog::AddMarkupRows(QFormLayout* form) {
    MarkupBox = new QComboBox(this);
    MarkupBox->setObjectName(QStringLiteral("Markup"));
    MarkupBox->setAccessibleName(tr("Разметка строки"));
    // Rows follow kMarkups one to one, since ChosenMarkup uses the row as an index into that
    // table.
    for (const TMarkupInfo& info : kMarkups)
        MarkupBox->addItem(WindowWords::MarkupDescription(info.Markup), FromView(info.Name));
    form->addRow(tr("Разметка:"), MarkupBox);
    ElementText = new QLineEdit(this);
    ElementText->setObjectName(QStringLiteral("Element"));
    ElementText->setAccessibleName(tr("Свой элемент"));
    ElementText->setPlaceholderText(QStringLiteral("[color=#{hex}]{c}[/color]"));
    ElementTextPalette = ElementText->palette();
    form->addRow(tr("Свой элемент:"), ElementText);
    auto* help = new QLabel(tr("{c} — знак (ровно один раз), {hex} — RRGGBB, "
                                           "{r} {g} {b} — 0–255, {{ и }} — скобки"),
                            this);
    help->setObjectName(QStringLiteral("ElementHelp"));
    help->setWordWrap(true);
    form->addRow(QString(), help);
    ElementError = new QLabel(this);
    ElementError->setObjectName(QStringLiteral("ElementError"));
    ElementError->setWordWrap(true);
    // Borrowed from the colour's error label, so AddColourRows has to run before this method, as
    // it does in the constructor.
    ElementError->setPalette(StopError->palette());
    ElementError->hide();
    form->addRow(QString(), ElementError);
    EscapeBox = new QComboBox(this);
    EscapeBox->setObjectName(QStringLiteral("Escape"));
    EscapeBox->setAccessibleName(tr("Как элемент пишет знак {c}"));
    // In the order of kElementEscapes: none, html, json.
    static constexpr const char* kTexts[] = {QT_TR_NOOP("как набран"),
                                             QT_TR_NOOP("для HTML (&lt; &amp; &quot;)"),
                                             QT_TR_NOOP("для строки JSON (\" \\)")};
    // Compares only the counts. If kElementEscapes is reordered this still compiles, so the texts
    // must be moved along with it or the rows will name the wrong escape.
    static_assert(std::size(kTexts) == std::size(kElementEscapes));
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        EscapeBox->addItem(tr(kTexts[i]), FromView(kElementEscapes[i].Name));
    form->addRow(tr("Знак {c}:"), EscapeBox);
    MarkupNote = new QLabel(this);
    MarkupNote->setObjectName(QStringLiteral("MarkupNote"));
    MarkupNote->setWordWrap(true);
    MarkupNote->hide();
    form->addRow(QString(), MarkupNote);
}

void TOwnColoursDialog::Connect() {
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(AddButton, &QPushButton::clicked, this, &TOwnColoursDialog::AddStop);
    connect(RemoveButton, &QPushButton::clicked, this, &TOwnColoursDialog::RemoveStop);
    connect(UpButton, &QPushButton::clicked, this, [this] { MoveStop(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { MoveStop(1); });
    connect(PickButton, &QPushButton::clicked, this, &TOwnColoursDialog::PickStop);
    // SetStops can trigger this through setCurrentRow and then calls Changed itself. Changed works
    // everything out from the list afresh, so running twice does no harm.
    connect(StopList, &QListWidget::currentRowChanged, this, [this] { Changed(); });
    connect(MarkupBox, &QComboBox::currentIndexChanged, this, &TOwnColoursDialog::MarkupChosen);
    connect(ElementText, &QLineEdit::textChanged, this, &TOwnColoursDialog::CheckElement);
    // The box works as a menu: row 2 loads Presets()[1], then the prompt comes back. The activated
    // signal is sent only for the user's choice, so putting the row back to 0 does not call this
    // again.
    connect(PresetBox, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            SetStops(Presets()[static_cast<std::size_t>(index - 1)].Stops);
        PresetBox->setCurrentIndex(0);
    });
}

// The rows' texts are the stored colours. Parsing them unchecked holds because SetStops and
// TakeStopText write them with FormatRgb; any new code that sets a row's text must do the same.
std::vector<TRgb> TOwnColoursDialog::Stops() const {
    std::vector<TRgb> stops;
    for (int i = 0; i < StopList->count(); ++i)
        stops.push_back(*ParseRgb(StopList->item(i)->text().toStdString()));
    return stops;
}

TChatSettings TOwnColoursDialog::Settings() const {
    // What the widgets show, whether changed or not. The element may be invalid here while another
    // markup is chosen, because CheckElement judges it only for the template; the kept one is used
    // then, so a broken element is not stored.
    const TChatSettings shown{
        .Stops = Stops(),
        .Limit = {static_cast<std::size_t>(LimitBox->value()),
                  UnitBox->currentIndex() == 1 ? TCountUnit::Bytes : TCountUnit::Utf16},
        .Markup = ChosenMarkup(),
        .Element = TemplateError(ElementText->text().toStdString())
                       ? KeptElement
                       : ElementText->text().toStdString(),
        .ElementEscape = kElementEscapes[std::max(0, EscapeBox->currentIndex())].Escape};
    const int parts = ChangedParts();
    // Starts from the given settings and overlays only the changed parts. If no colours were saved
    // and the suggested set was left alone in a dialog not opened for own colours, the result
    // still has no stops, though the list shows three.
    TChatSettings settings = Given;
    if (parts & TChatSettings::kColours)
        settings.Stops = shown.Stops;
    if (parts & TChatSettings::kLimit)
        settings.Limit = shown.Limit;
    if (parts & TChatSettings::kMarkup) {
        settings.Markup = shown.Markup;
        settings.Element = shown.Element;
        settings.ElementEscape = shown.ElementEscape;
    }
    return settings;
}

// A ready set shown for want of saved colours is a suggestion: saved by "…" it would make
// "Свои" a scheme the user never chose, and its dialog would no longer open on a click.
int TOwnColoursDialog::ChangedParts() const {
    int parts = 0;
    // With nothing saved and the first set shown, Given.Stops is empty and the list holds three
    // colours: opened for OwnColours, a plain OK counts that as a change, while for another
    // purpose it takes an actual edit. An edit that is later undone by hand still counts.
    if (StopsEdited || (Purpose == TPurpose::OwnColours && Stops() != Given.Stops))
        parts |= TChatSettings::kColours;
    const TChatLimit limit{static_cast<std::size_t>(LimitBox->value()),
                           UnitBox->currentIndex() == 1 ? TCountUnit::Bytes : TCountUnit::Utf16};
    // Either half is enough: going from 500 UTF-16 units to 500 bytes changes the part though the
    // number is the same.
    if (limit.Max != Given.Limit.Max || limit.Unit != Given.Limit.Unit)
        parts |= TChatSettings::kLimit;
    // The same choice as in Settings, and the two must stay alike so that what is compared is what
    // gets written. KeptElement starts as the given element, so an invalid text alone does not
    // mark the markup as changed.
    const std::string element = TemplateError(ElementText->text().toStdString())
                                    ? KeptElement
                                    : ElementText->text().toStdString();
    if (ChosenMarkup() != Given.Markup || element != Given.Element ||
        kElementEscapes[std::max(0, EscapeBox->currentIndex())].Escape != Given.ElementEscape)
        parts |= TChatSettings::kMarkup;
    return parts;
}

TMarkup TOwnColoursDialog::ChosenMarkup() const {
    // A combo box with no current row reports -1, which is read as the first row.
    return kMarkups[std::max(0, MarkupBox->currentIndex())].Markup;
}

void TOwnColoursDialog::MarkupChosen() {
    // Disabling keeps the text, so the element is still there when the user comes back to the
    // template.
    ElementText->setEnabled(ChosenMarkup() == TMarkup::Template);
    EscapeBox->setEnabled(ChosenMarkup() == TMarkup::Template);
    const QString note = MarkupNoteText(ChosenMarkup());
    MarkupNote->setText(note);
    MarkupNote->setVisible(!note.isEmpty());
    MarkupBox->setAccessibleDescription(note);
    // The verdict depends on the markup as well as the text: leaving the template clears an error,
    // returning to it brings the error back.
    CheckElement();
}

// Said in words, under the field and to a screen reader, as the colour field's error is.
bool TOwnColoursDialog::CheckElement() {
    std::optional<TRequestError> error;
    if (ChosenMarkup() == TMarkup::Template)
        error = TemplateError(ElementText->text().toStdString());
    QPalette palette = ElementTextPalette;
    if (error)
        palette.setColor(QPalette::Base, QColor(0xFF, 0xD8, 0xD8));
    ElementText->setPalette(palette);
    ElementError->setText(error ? tr("Элемент не годится: %1").arg(WindowWords::Fault(*error))
                                : QString());
    ElementError->setVisible(bool(error));
    // Read after the label's new text is set, so it carries the current message, or clears the old
    // one when there is none.
    ElementText->setAccessibleDescription(ElementError->text());
    return !error;
}

// Replaces the whole list and selects the row `current`, which must exist in the new stops for a
// selection to be made. The list owns the items it is given and deletes them on the next clear.
void TOwnColoursDialog::SetStops(const std::vector<TRgb>& stops, int current) {
    StopList->clear();
    for (const TRgb& stop : stops)
        StopList->addItem(new QListWidgetItem(Swatch(stop), QString::fromStdString(FormatRgb(stop))));
    StopList->setCurrentRow(current);
    // Raised on every call, even with equal colours; the constructor lowers it again after its
    // own.
    StopsEdited = true;
    Changed();
}

// Everything that follows the stops: the field, the buttons that can act, the strip.
void TOwnColoursDialog::Changed() {
    const int row = StopList->currentRow();
    const int count = StopList->count();
    // While the field has the focus it may hold a half-typed colour, which must not be
    // overwritten. Otherwise it shows the current row, whose text is a valid colour, so any error
    // mark goes too.
    if (row >= 0 && !StopText->hasFocus()) {
        StopText->setText(StopList->item(row)->text());
        MarkStopText(false);
    }
    // These states are also the bounds checks: RemoveStop and MoveStop use the current row without
    // testing it, and AddStop does not look at the maximum. Calling them other than from their
    // buttons needs the same conditions met first.
    AddButton->setEnabled(count < static_cast<int>(kMaxStops));
    RemoveButton->setEnabled(row >= 0 && count > static_cast<int>(kMinStops));
    UpButton->setEnabled(row > 0);
    DownButton->setEnabled(row >= 0 && row + 1 < count);
    Strip->SetStops(Stops());
}

void TOwnColoursDialog::AddStop() {
    std::vector<TRgb> stops = Stops();
    const int row = std::max(0, StopList->currentRow());
    // Puts a copy of the current stop right after it and selects the copy: red, blue with row 0
    // current becomes red, red, blue with row 1 current. The inserted value refers into the same
    // vector, which vector::insert allows.
    stops.insert(stops.begin() + row + 1, stops[static_cast<std::size_t>(row)]);
    SetStops(stops, row + 1);
}

void TOwnColoursDialog::RemoveStop() {
    std::vector<TRgb> stops = Stops();
    const int row = StopList->currentRow();
    stops.erase(stops.begin() + row);
    // The selection stays in place and so falls on the stop that followed; after the last one it
    // steps back. Removing row 2 of three leaves two stops, and min(2, 1) selects row 1.
    SetStops(stops, std::min(row, static_cast<int>(stops.size()) - 1));
}

void TOwnColoursDialog::MoveStop(int by) {
    std::vector<TRgb> stops = Stops();
    const int row = StopList->currentRow();
    std::swap(stops[static_cast<std::size_t>(row)], stops[static_cast<std::size_t>(row + by)]);
    // The selection goes with the moved stop, so pressing the button again moves the same colour
    // further.
    SetStops(stops, row + by);
}

void TOwnColoursDialog::PickStop() {
    const int row = StopList->currentRow();
    if (row < 0)
        return;
    const TRgb stop = Stops()[static_cast<std::size_t>(row)];
    const QColor colour = QColorDialog::getColor(ToQColor(stop), this, tr("Цвет"));
    // An invalid colour means the colour dialog was cancelled; the stops stay as they are.
    if (!colour.isValid())
        return;
    // Read again after the colour dialog closes, as its nested event loop may have let the list
    // change.
    std::vector<TRgb> stops = Stops();
    stops[static_cast<std::size_t>(row)] = FromQColor(colour);
    SetStops(stops, row);
}

// Moves the field's text into the current row and tells whether it was a colour. A bad text is
// marked and leaves the list untouched; a good one with no current row has nowhere to go but still
// gives true.
bool TOwnColoursDialog::TakeStopText() {
    const auto colour = ParseRgb(StopText->text().toStdString());
    MarkStopText(!colour);
    const int row = StopList->currentRow();
    if (!colour || row < 0)
        return bool(colour);
    const QString text = QString::fromStdString(FormatRgb(*colour));
    StopText->setText(text);
    // Compared in FormatRgb's form, so another spelling of the same colour is no edit. This
    // matters because accept and every loss of focus come through here: without the test, merely
    // passing through the field would set StopsEdited and get a suggested set saved.
    if (StopList->item(row)->text() != text) {
        // Changes the row in place instead of rebuilding the list, so the selection is not
        // disturbed; text and icon have to change together.
        StopList->item(row)->setText(text);
        StopList->item(row)->setIcon(Swatch(*colour));
        StopsEdited = true;
        Changed();
    }
    return true;
}

// Not by colour alone: the words under the field say what is wrong, and a screen reader
// hears them as the field's description.
void TOwnColoursDialog::MarkStopText(bool wrong) {
    QPalette palette = StopTextPalette;
    if (wrong)
        palette.setColor(QPalette::Base, QColor(0xFF, 0xD8, 0xD8));
    StopText->setPalette(palette);
    StopText->setAccessibleDescription(wrong ? StopError->text() : QString());
    StopError->setVisible(wrong);
}

bool TOwnColoursDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StopText) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Taken here, not passed on: Enter in the field is not OK for the whole dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                TakeStopText();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // A popup such as the field's context menu only borrows the focus, so it does not
            // cause a half-typed text to be judged.
            TakeStopText();
        }
    }
    // Reached for the loss of focus as well, so the field still handles that event itself; only
    // Enter is held back.
    return QDialog::eventFilter(watched, event);
}

void TOwnColoursDialog::accept() {
    // OK can be triggered with the text not yet taken, so it is taken here; a bad one keeps the
    // dialog open with the focus on the field to correct.
    if (!TakeStopText()) {
        StopText->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!CheckElement()) {
        ElementText->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString why;
    // Save gets the same parts that Settings overlaid, so the file's other keys are left alone. On
    // failure the dialog stays open with the edits in place, and OK can be tried again.
    if (!Settings().Save(&why, ChangedParts())) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Не могу сохранить настройки в %1: %2.\n"
                                            "Исправьте это и попробуйте ещё раз или отмените.")
                                 .arg(QDir::toNativeSeparators(TChatSettings::Path()), why));
        return;
    }
    // Reached only after a successful save, so an accepted result means the settings were written.
    QDialog::accept();
}
