// The program's one window: the form (Unit1.ui) with its 21 controls, and the four
// commands behind its buttons. The form owns look, texts, initial values and tab order;
// the code here only reacts to the clicks.
#pragma once

#include <QWidget>

#include <memory>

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

    void Button1Click(); // Make: compose the line into the memo and onto the clipboard
    void Button2Click(); // About
    void Button3Click(); // Cut the memo's whole text to the clipboard
    void Button4Click(); // Exit

    // Opens the preview of the memo's line (F3, or the memo's context menu), leaving the
    // focus where it is; the preview is made the first time it is asked for.
    void ShowPreview();
    TPreview* Preview() const { return PreviewWindow; }

  private:
    std::unique_ptr<Ui::TForm1> ui;
    TPreview* PreviewWindow = nullptr;
};
