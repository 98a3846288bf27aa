#pragma once

#include "focusstep.h"

class QLineEdit;
class QToolButton;

// Two arrow buttons that step a number kept in an edit beside them. The edit takes any
// text; a step starts from the edit's number when it holds one within the range, otherwise
// from the spinner's own last position, stops at the range's ends (no wrap) and writes the
// new position into the edit. Up and Down pressed in the edit step it too.
// The arrows are made here, so the form names them for screen readers through upName and
// downName, and describes them through upDescription and downDescription. While the spinner
// has the focus, a focus mark frames both arrows. To a screen reader its value is the size
// (see Value).
class TUpDown : public TArrowStopWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ Minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ Maximum WRITE setMaximum)
    Q_PROPERTY(int position READ Position WRITE setPosition)
    Q_PROPERTY(QString associate READ Associate WRITE setAssociate)
    Q_PROPERTY(QString upName READ UpName WRITE setUpName)
    Q_PROPERTY(QString downName READ DownName WRITE setDownName)
    Q_PROPERTY(QString upDescription READ UpDescription WRITE setUpDescription)
    Q_PROPERTY(QString downDescription READ DownDescription WRITE setDownDescription)
  public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Minimum() const { return Min; }
    int Maximum() const { return Max; }
    int Position() const { return Pos; }
    QString Associate() const;
    QString UpName() const;
    QString DownName() const;
    QString UpDescription() const;
    QString DownDescription() const;
    // The size as the line will get it: the edit's number when it holds one, otherwise the
    // spinner's own position.
    int Value() const;

    void setMinimum(int value) { Min = value; }
    void setMaximum(int value) { Max = value; }
    void setPosition(int value);
    // Binds the edit of that name, a sibling, and writes the position into it.
    void setAssociate(const QString& siblingName);
    void setUpName(const QString& name);
    void setDownName(const QString& name);
    void setUpDescription(const QString& text);
    void setDownDescription(const QString& text);

    void Step(int delta);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void WritePosition();
    void TellValue();

    int Min = 0;
    int Max = 100;
    int Pos = 0;
    QLineEdit* Edit = nullptr;
    QToolButton* Up;
    QToolButton* Down;
};
