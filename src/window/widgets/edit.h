#pragma once

#include <QLineEdit>

// A single-line edit that selects its whole text whenever it gets the focus, unless the
// focus came by a left click on it (the click places the cursor instead). That includes
// the window's first focus, so the first key typed replaces the greeting.
class TEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TEdit(QWidget* parent = nullptr);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
