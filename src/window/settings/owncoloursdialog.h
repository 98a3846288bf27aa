// The dialog behind "Свои" and "…": the own colours' stops (add, remove, reorder, each picked
// with the desktop's colour dialog or typed as #RRGGBB), a strip showing the gradient as the
// line will have it, a few ready sets to start from, the chat's limit with its unit, and the
// line's markup with the template's element and how the element writes its character.
#pragma once

#include "chatsettings.h"

#include <QDialog>
#include <QPalette>
#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The gradient, each column in the colour a character would take there.
class TGradientStrip : public QWidget {
    Q_OBJECT
  public:
    explicit TGradientStrip(QWidget* parent = nullptr);
    void SetStops(const std::vector<TRgb>& stops);
    QSize sizeHint() const override { return {320, 24}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<TRgb> Stops;
};

class TOwnColoursDialog : public QDialog {
    Q_OBJECT
  public:
    struct TPreset {
        const char* Name;
        std::vector<TRgb> Stops;
    };
    static const std::vector<TPreset>& Presets();

    // Opened for the own colours ("Свои", or Make with none saved), OK takes the colours it
    // shows; opened by "…" for the line's settings, only colours edited in it.
    enum class TPurpose { OwnColours, LineSettings };
    explicit TOwnColoursDialog(const TChatSettings& settings, QWidget* parent = nullptr,
                               TPurpose purpose = TPurpose::OwnColours);
    // The settings it was given, with what was changed in it; an element that is not good
    // (typed while another markup is chosen) is not kept, the one it was given staying.
    TChatSettings Settings() const;
    // What OK saves: the parts (TChatSettings::TPart) changed here.
    int ChangedParts() const;
    std::vector<TRgb> Stops() const;

    // OK: takes the colour field's text, then saves to the settings file. Stays open, the
    // field marked or an error box saying why, while either fails.
    void accept() override;

  protected:
    // Enter in the colour field, or leaving it, takes its text as the stop's colour.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QComboBox* MakePresets();
    QLayout* MakeStopList();
    void AddColourRows(QFormLayout* form);
    void AddLimitRows(QFormLayout* form);
    void AddMarkupRows(QFormLayout* form);
    void Connect();
    void SetStops(const std::vector<TRgb>& stops, int current = 0);
    void Changed();
    void AddStop();
    void RemoveStop();
    void MoveStop(int by);
    void PickStop();
    // The field's text made the current stop's colour; false, the field marked, when the
    // text is not a colour.
    bool TakeStopText();
    void MarkStopText(bool wrong);
    TMarkup ChosenMarkup() const;
    // The element's fields open only for the template, and the chosen markup's note.
    void MarkupChosen();
    // False, the field marked and the error said under it, while the template is chosen and
    // its element is not good.
    bool CheckElement();

    QListWidget* StopList;
    QLineEdit* StopText;
    QLabel* StopError; // shown while the field holds what is not a colour
    QPalette StopTextPalette;
    QPushButton* AddButton;
    QPushButton* RemoveButton;
    QPushButton* UpButton;
    QPushButton* DownButton;
    QPushButton* PickButton;
    QComboBox* PresetBox;
    TGradientStrip* Strip;
    QSpinBox* LimitBox;
    QComboBox* UnitBox;
    QComboBox* MarkupBox;
    QLineEdit* ElementText;
    QPalette ElementTextPalette;
    QLabel* ElementError; // what is wrong with the template's element
    QComboBox* EscapeBox; // how the element writes {c}, in the order of kElementEscapes
    QLabel* MarkupNote;   // what to know of the chosen markup, if anything
    QDialogButtonBox* Buttons;
    std::string KeptElement; // the element it was given, kept while the field's is not good
    TChatSettings Given;
    TPurpose Purpose;
    bool StopsEdited = false; // a stop added, removed, moved, picked, typed, or a set chosen
};
