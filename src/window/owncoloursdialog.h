// The dialog behind "Свои": the own colours' stops (add, remove, reorder, each picked with
// the desktop's colour dialog or typed as #RRGGBB), a strip showing the gradient as the line
// will have it, a few ready sets to start from, and the chat's limit with its unit.
#pragma once

#include "chatsettings.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QComboBox;
class QDialogButtonBox;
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

    explicit TOwnColoursDialog(const TChatSettings& settings, QWidget* parent = nullptr);
    TChatSettings Settings() const;
    std::vector<TRgb> Stops() const;

    // OK: saves to the settings file, and stays open, an error box saying why, when the
    // file cannot be written.
    void accept() override;

  private:
    void SetStops(const std::vector<TRgb>& stops, int current = 0);
    void Changed();
    void AddStop();
    void RemoveStop();
    void MoveStop(int by);
    void PickStop();
    void TypeStop(const QString& text);

    QListWidget* StopList;
    QLineEdit* StopText;
    QPushButton* AddButton;
    QPushButton* RemoveButton;
    QPushButton* UpButton;
    QPushButton* DownButton;
    QPushButton* PickButton;
    QComboBox* PresetBox;
    TGradientStrip* Strip;
    QSpinBox* LimitBox;
    QComboBox* UnitBox;
    QDialogButtonBox* Buttons;
};
