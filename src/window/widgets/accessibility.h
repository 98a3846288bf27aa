#pragma once

#include <QObject>

class QAccessibleInterface;
class QApplication;

// What a screen reader needs of our forms and widgets that Qt does not derive by itself:
// - a form that is a plain top-level QWidget is a window with its caption (Qt would call it
//   a nameless client area, a "filler" over AT-SPI);
// - the spinner is a group of its two named arrows whose value is the size, the scheme
//   radios a named group, the status bar a status bar whose description is the text it
//   shows;
// - a control's hint (status tip) is also its accessible description, unless the form gives
//   it one of its own, so that each hint is written once, in the form.
class TAccessibility : public QObject {
    Q_OBJECT
  public:
    explicit TAccessibility(QApplication* application);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
};
