#include "updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(QWidget* parent)
    : TArrowStopWidget(parent), Up(new QToolButton(this)), Down(new QToolButton(this)) {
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
