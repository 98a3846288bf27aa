#pragma once

#include "focusstep.h"

#include <QLabel>

// A status bar of one sunken panel across its whole width, text centred, no size grip,
// in the desktop's status-bar font, scaled down as far as needed for the text to fit the
// panel whole. It is repainted only when its text changes (and when the arrow keys bring
// the focus to it or take it away: it shows a focus mark then).
class TStatusBar : public TArrowStopWidget {
    Q_OBJECT
  public:
    explicit TStatusBar(QWidget* parent = nullptr);

    QString PanelText() const { return Text; }
    void SetPanelText(const QString& text);
    // The font the text is drawn in and the area it must fit.
    QFont PanelFont() const;
    QRect TextArea() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString Text;
};

// A panel beside the bar's for what holds while the window runs (the line's markup): sunken
// like the bar's, in its font scaled down the same way, taken by no key.
class TStatusPanel : public QLabel {
    Q_OBJECT
  public:
    explicit TStatusPanel(QWidget* parent = nullptr);

    QFont PanelFont() const;
    QRect TextArea() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Whenever the program goes idle, puts the hint (status tip) of the widget under the
// pointer into the bar: the nearest hint up its parents, within the bar's window; empty
// over widgets without one and outside the window. Qt itself would only show status tips
// in a QMainWindow's bar, and only on enter and leave.
// A notice, such as a command's word that it had nothing to do, takes the bar's place until
// the pointer moves on to a control with another hint.
class THintTracker : public QObject {
    Q_OBJECT
  public:
    explicit THintTracker(TStatusBar* bar);

    void Update();
    void ShowNotice(const QString& text);
    // Takes back a notice that no longer holds, if it is still the one shown.
    void WithdrawNotice(const QString& text);

  private:
    QString HintUnderPointer() const;

    TStatusBar* Bar;
    QString Notice;
    QString NoticeOver; // the hint under the pointer when the notice came
};
