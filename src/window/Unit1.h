// The program's one window: the form (Unit1.ui) with its 21 controls, and the four
// commands behind its buttons. The form owns look, texts, initial values and tab order;
// the code here only reacts to the clicks.
#pragma once

#include <QWidget>

#include <memory>

class THintTracker;
class TPreview;
namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    Ui::TForm1& Controls() { return *ui; }

    // Make: compose the line into the memo and onto the clipboard; with an empty message
    // once a line was made, only a word in the status bar. Make, About and Cut are each
    // one step of the memo's undo history.
    void Button1Click();
    void Button2Click(); // About
    void Button3Click(); // Cut the memo's whole text to the clipboard
    void Button4Click(); // Exit

    // Opens the preview of the memo's line (F3, or the memo's context menu), leaving the
    // focus where it is; the preview is made the first time it is asked for.
    void ShowPreview();
    TPreview* Preview() const { return PreviewWindow; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void PlaceOnScreen();

    std::unique_ptr<Ui::TForm1> ui;
    TPreview* PreviewWindow = nullptr;
    THintTracker* Hints = nullptr;
    bool Shown = false;
    bool MadeALine = false; // Make has put a line into the memo at least once
};
