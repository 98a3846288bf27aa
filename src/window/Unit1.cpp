#include "Unit1.h"

#include "composer.h"
#include "preview.h"
#include "screenplace.h"
#include "ui_Unit1.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QWindow>

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(new Ui::TForm1) {
    ui->setupUi(this);
    // A fixed single border with minimize but no maximize box; setFixedSize alone would
    // still offer maximize. uic applies a top-level form's size but not its place.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    PlaceOnScreen();
    Hints = new THintTracker(ui->StatusBar1);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    // No control of the form uses F3; it works wherever the focus is in the window.
    auto* previewKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    previewKey->setContext(Qt::WindowShortcut);
    connect(previewKey, &QShortcut::activated, this, &TForm1::ShowPreview);
    connect(ui->Memo1, &TMemo::PreviewRequested, this, &TForm1::ShowPreview);
}

TForm1::~TForm1() = default;

// The design place, scaled with the desktop's font like the form itself, where the window
// fits; otherwise as near to it as the screen's free area allows. The window system's frame
// counts once it is known.
void TForm1::PlaceOnScreen() {
    const QPoint design(195, 117);
    QScreen* screen = QGuiApplication::screenAt(design);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    move(ScreenPlace::Fit(QRect(design, size().grownBy(frame)), screen->availableGeometry()));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        PlaceOnScreen();
    }
}

void TForm1::Button1Click() {
    // A second press on an emptied field (a double click, say) would replace the line just
    // made, in the memo and on the clipboard, with an empty one.
    if (ui->Edit3->text().isEmpty() && MadeALine && !ui->Memo1->IsEmpty()) {
        Hints->ShowNotice(QStringLiteral("Нечего переделывать: сообщение пустое!"));
        ui->Edit3->setFocus();
        return;
    }
    const TMemo::TStep step(ui->Memo1);
    ui->Memo1->Clear();
    TLineScheme scheme = lsGold;
    const TRadioButton* radios[] = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3,
                                    ui->RadioButton4, ui->RadioButton5, ui->RadioButton6};
    for (int i = 0; i < 6; ++i)
        if (radios[i]->isChecked())
            scheme = static_cast<TLineScheme>(i);
    const TLineRequest request{ui->Edit4->text().toStdString(), ui->Edit1->text().toStdString(),
                               ui->Edit2->text().toStdString(), ui->Edit3->text().toStdString(),
                               scheme};
    // All or nothing: should composing, filling the memo or taking the clipboard fail (in
    // practice for want of memory), the memo is left empty rather than holding a cut-off
    // line, and the message stays in its field. The error goes on to the error box.
    try {
        const std::string line = ComposeLine(request);
        ui->Memo1->AppendLine(QString::fromStdString(line));
        ui->Memo1->SelectAll();
        ui->Memo1->CopyToClipboard();
    } catch (...) {
        ui->Memo1->Clear();
        throw;
    }
    MadeALine = true;
    // Ctrl+Z in the field brings the message back, to try another scheme on it.
    ui->Edit3->ClearUndoably();
    ui->Edit3->setFocus();
}

void TForm1::Button2Click() {
    const TMemo::TStep step(ui->Memo1);
    ui->Memo1->Clear();
    ui->Memo1->AppendLine(QStringLiteral("Прога написана да C++ и Qt " QT_VERSION_STR));
    ui->Memo1->AppendLine(
        QStringLiteral(" для Интернет чатов (chat.example.org, www.example.com/chat)"));
    ui->Memo1->AppendLine(QStringLiteral(" где поддерживаются такие тэги как <font>. !FreeWare!"));
    ui->Memo1->AppendLine(QStringLiteral("Кому интересно, пишите - pestroslov@example.org"));
}

void TForm1::Button3Click() {
    ui->Memo1->SelectAll();
    ui->Memo1->CutToClipboard();
}

void TForm1::Button4Click() {
    close();
}

void TForm1::ShowPreview() {
    if (!PreviewWindow)
        PreviewWindow = new TPreview(ui->Memo1, this);
    PreviewWindow->Open();
}
