// The program's one window: the form (Unit1.ui) with its controls, and the commands behind
// its buttons. The form owns look, texts, initial values and tab order; the code here only
// reacts to the clicks. The controls keep their numbered names:
//   Edit3          the message                      Button1  Make ("Есть!")
//   Edit1, Edit2   the opening and closing tags     Button2  About ("О..")
//   Edit4, UpDown1 the font size and its spinner    Button3  Cut the line ("Буфер")
//   RadioButton1-7 the schemes, in kSchemes' order  Button4  Exit ("Выход")
//                  (Gold ... S+тэги, then Свои)     ButtonOwn the own colours' dialog ("…")
//   Label1, Label2, Label5  the captions of the tags and the size
//   Memo1          the made line, editable          StatusBar1  hints and notices
//   Bevel1         the lowered frame                SchemeGroup the radios, named for screen
//   readers MarkupPanel    the line's markup, beside the status bar
#pragma once

#include "linesettings.h"
#include "owncoloursdialog.h"

#include <QWidget>

#include <memory>
#include <optional>

class THintTracker;
class TRadioButton;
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
    // From this many characters of message on, Make shows the busy cursor while it works:
    // it then takes a noticeable while (about a second a mebibyte, more with emoji).
    static constexpr qsizetype kBusyMessage = 50'000;
    void Button2Click(); // About
    void Button3Click(); // Cut the memo's whole text to the clipboard
    void Button4Click(); // Exit
    // The own colours' dialog; true when the user kept what it holds. Opened by "…", it
    // saves the colours only when they were edited in it.
    bool EditOwnColours(
        TOwnColoursDialog::TPurpose purpose = TOwnColoursDialog::TPurpose::OwnColours);

    // Opens the preview of the memo's line (F3, or the memo's context menu), leaving the
    // focus where it is; the preview is made the first time it is asked for.
    void ShowPreview();
    TPreview* Preview() const { return PreviewWindow; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void PlaceOnScreen();
    void SayDroppedSettings();
    TLineScheme CheckedScheme() const;
    // What Make composes: the fields, the checked scheme and the line's settings; none when
    // a tag field cannot be read in the markup's notation, with `error` saying why and
    // `wrong` the field.
    std::optional<TLineRequest> Request(QString& error, QWidget*& wrong) const;
    // Follows the line's markup: a tag field still holding the old markup's default takes
    // the new one's, the size is open only where the markup has one, the panel beside the
    // status bar names it, and the preview reads the line in it.
    void FollowMarkup();
    // The markup panel as wide as its text needs at its own font, up to a third of the form, the
    // status bar giving way; the words and the description where both fit, else the
    // description alone, else the markup's short name.
    void FitMarkupPanel(const QString& named, const QString& description,
                        const QString& shortName);
    void ShowSharedOut(const TLineFit& fit);
    // How "Свои" was asked for, the strongest of one event's asks winning: checked by keys
    // (Space, the arrows) only chooses, a click of the mouse opens the dialog while no
    // colours are saved, Enter opens it always.
    enum class TOwnAsk { None, Checked, Clicked, Entered };
    void AskOwn(TOwnAsk ask);
    // Once the click or key that asked is done with: the dialog, or a word in the status bar
    // when "Свои" has no colours to make a line with. A dialog cancelled without colours
    // checks the earlier scheme again, and the focus goes to the checked scheme.
    void OwnChosen();

    std::unique_ptr<Ui::TForm1> ui;
    QSize DesignSize; // the form's own size; smaller only on a screen that cannot hold it
    QRect PanelDesign; // the markup panel's place in the form's design: its least width
    QString MakeHint; // Make's hint from the form, which names HTML
    TPreview* PreviewWindow = nullptr;
    THintTracker* Hints = nullptr;
    bool Shown = false;
    bool MadeALine = false; // Make has put a line into the memo at least once
    TLineSettings* Settings = nullptr;  // the own colours and the chat's limit, kept between runs
    TRadioButton* LastScheme = nullptr; // the scheme checked before "Свои"
    TOwnAsk PendingOwnAsk = TOwnAsk::None;
    TMarkup FieldsMarkup = TMarkup::Html; // the markup the tag fields are written for
};
