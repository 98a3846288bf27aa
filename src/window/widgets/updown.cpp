#include "updown.h"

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

void TUpDown::setPosition(int value) {
    Pos = std::clamp(value, Min, Max);
    WritePosition();
}

void TUpDown::setAssociate(const QString& siblingName) {
    if (Edit)
        Edit->removeEventFilter(this);
    Edit = parentWidget() ? parentWidget()->findChild<QLineEdit*>(siblingName) : nullptr;
    if (Edit)
        Edit->installEventFilter(this);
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
