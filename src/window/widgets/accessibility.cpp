#include "accessibility.h"

#include "buttons.h"
#include "statusbar.h"
#include "updown.h"

#include <QAccessibleWidget>
#include <QApplication>

namespace {

// The spinner and the status bar take the focus from the arrow keys alone (Qt::NoFocus), but
// a screen reader must know that they can hold it.
class TArrowStopAccessible : public QAccessibleWidget {
  public:
    TArrowStopAccessible(TArrowStopWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        return state;
    }
};

// Named by the form; described by the text its panel shows.
class TStatusBarAccessible : public TArrowStopAccessible {
  public:
    explicit TStatusBarAccessible(TStatusBar* bar)
        : TArrowStopAccessible(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        const auto* bar = static_cast<const TStatusBar*>(widget());
        if (t == QAccessible::Name && bar->accessibleName().isEmpty())
            return bar->PanelText();
        if (t == QAccessible::Description && !bar->accessibleName().isEmpty())
            return bar->PanelText();
        return TArrowStopAccessible::text(t);
    }
};

// The spinner's value is the size, which a screen reader reads out and may set.
class TUpDownAccessible : public TArrowStopAccessible, public QAccessibleValueInterface {
  public:
    explicit TUpDownAccessible(TUpDown* upDown)
        : TArrowStopAccessible(upDown, QAccessible::Grouping) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TArrowStopAccessible::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(UpDown()->Value());
        return TArrowStopAccessible::text(t);
    }

    QVariant currentValue() const override { return UpDown()->Value(); }
    void setCurrentValue(const QVariant& value) override { UpDown()->setPosition(value.toInt()); }
    QVariant maximumValue() const override { return UpDown()->Maximum(); }
    QVariant minimumValue() const override { return UpDown()->Minimum(); }
    QVariant minimumStepSize() const override { return 1; }

  private:
    TUpDown* UpDown() const { return static_cast<TUpDown*>(widget()); }
};

} // namespace

TAccessibility::TAccessibility(QApplication* application) : QObject(application) {
    QAccessible::installFactory(&TAccessibility::Factory);
    application->installEventFilter(this);
}

QAccessibleInterface* TAccessibility::Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Called for each class up the object's hierarchy; only its own class is ours to answer.
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* bar = qobject_cast<TStatusBar*>(widget))
        return new TStatusBarAccessible(bar);
    // Its arrows are its parts; Up and Down on it move the focus on, so it is no spin box.
    if (auto* upDown = qobject_cast<TUpDown*>(widget))
        return new TUpDownAccessible(upDown);
    if (auto* group = qobject_cast<TRadioGroup*>(widget))
        return new QAccessibleWidget(group, QAccessible::Grouping);
    if (widget->isWindow() && object->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

// A widget is polished once, before it is first shown: by then the form has set its hint.
bool TAccessibility::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->accessibleDescription().isEmpty() && !widget->statusTip().isEmpty())
            widget->setAccessibleDescription(widget->statusTip());
    }
    return QObject::eventFilter(watched, event);
}
