#include "updown.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

// An arrow that draws its part of the spinner's focus mark over itself: the arrows cover
// the whole spinner, so the spinner cannot draw the mark itself.
class TArrowButton : public QToolButton {
  public:
    explicit TArrowButton(TUpDown* upDown) : QToolButton(upDown), UpDown(upDown) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        QPainter painter(this);
        UpDown->PaintFocusMark(painter, this,
                               UpDown->rect().translated(-pos()).adjusted(1, 1, -1, -1));
    }

  private:
    TUpDown* UpDown;
};

} // namespace

TUpDown::TUpDown(QWidget* parent)
    : TArrowStopWidget(parent), Up(new TArrowButton(this)), Down(new TArrowButton(this)) {
    for (QToolButton* button : {Up, Down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    Up->setArrowType(Qt::UpArrow);
    Down->setArrowType(Qt::DownArrow);
    connect(Up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(Down, &QToolButton::clicked, this, [this] { Step(-1); });
}

QString TUpDown::Associate() const {
    return Edit ? Edit->objectName() : QString();
}

QString TUpDown::UpName() const {
    return Up->accessibleName();
}

QString TUpDown::DownName() const {
    return Down->accessibleName();
}

void TUpDown::setUpName(const QString& name) {
    Up->setAccessibleName(name);
}

void TUpDown::setDownName(const QString& name) {
    Down->setAccessibleName(name);
}

QString TUpDown::UpDescription() const {
    return Up->accessibleDescription();
}

QString TUpDown::DownDescription() const {
    return Down->accessibleDescription();
}

void TUpDown::setUpDescription(const QString& text) {
    Up->setAccessibleDescription(text);
}

void TUpDown::setDownDescription(const QString& text) {
    Down->setAccessibleDescription(text);
}

int TUpDown::Value() const {
    bool isNumber = false;
    const int typed = Edit ? Edit->text().toInt(&isNumber) : 0;
    return isNumber ? typed : Pos;
}

// A screen reader hears the new size whether a step or a key in the edit changed it.
void TUpDown::TellValue() {
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(this, Value());
    QAccessible::updateAccessibility(&changed);
}

void TUpDown::setPosition(int value) {
    Pos = std::clamp(value, Min, Max);
    WritePosition();
}

void TUpDown::setAssociate(const QString& siblingName) {
    if (Edit) {
        Edit->removeEventFilter(this);
        disconnect(Edit, nullptr, this, nullptr);
    }
    Edit = parentWidget() ? parentWidget()->findChild<QLineEdit*>(siblingName) : nullptr;
    if (Edit) {
        Edit->installEventFilter(this);
        connect(Edit, &QLineEdit::textChanged, this, &TUpDown::TellValue);
    }
    WritePosition();
}

void TUpDown::Step(int delta) {
    bool isNumber = false;
    const int typed = Edit ? Edit->text().toInt(&isNumber) : 0;
    const int from = isNumber && typed >= Min && typed <= Max ? typed : Pos;
    setPosition(from + delta);
}

void TUpDown::WritePosition() {
    if (Edit)
        Edit->setText(QString::number(Pos));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return TArrowStopWidget::eventFilter(watched, event);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    TArrowStopWidget::resizeEvent(event);
    const int half = height() / 2;
    Up->setGeometry(0, 0, width(), half);
    Down->setGeometry(0, half, width(), height() - half);
}

void TUpDown::focusInEvent(QFocusEvent* event) {
    TArrowStopWidget::focusInEvent(event);
    Up->update();
    Down->update();
}

void TUpDown::focusOutEvent(QFocusEvent* event) {
    TArrowStopWidget::focusOutEvent(event);
    Up->update();
    Down->update();
}
