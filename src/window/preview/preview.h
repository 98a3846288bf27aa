#pragma once

#include "composer.h"
#include "linesettings.h"
#include "markups/markups.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class TMemo;
namespace Ui {
class TPreview;
}

// A small second window that shows the memo's text as a chat would: read as a browser
// reads it (PreviewHtml), or in another markup by that markup's own reader (MarkupReaders),
// and drawn on a light or dark background, with the length an input field counts, the size
// in UTF-8 and the characters a reader sees. It follows every change
// of the memo, once per burst of changes and only while it is shown. A huge line is rendered only
// in its first part, so the main window never waits on it; the counts are of the whole line. It
// opens without taking the focus, and closes with the window that owns it.
class TPreview : public QWidget {
    Q_OBJECT
  public:
    TPreview(TMemo* memo, QWidget* owner);
    ~TPreview() override;

    Ui::TPreview& Controls() { return *ui; }

    // Shows the window, up to date, leaving the focus where it is.
    void Open();
    // The chat's limit, shown beside the counts with whether the line fits it.
    void SetLimit(TChatLimit limit);
    // Shows the limit of these settings from now on, as they change.
    void Follow(const TLineSettings* settings);
    // The markup the memo's line is written in (HTML until told otherwise), and for the
    // user's own element that element: one that is an HTML tag is read as HTML, any other
    // shows the line as plain text.
    void SetMarkup(TMarkup markup, const QString& element = QString());
    TMarkup Markup() const { return LineMarkup; }
    // Controls of the owner that the preview never hides where the screen is too small to
    // open it clear of the whole owner, each group kept clear as the rectangle around it;
    // and others it keeps clear of where it can.
    using TGroups = QList<QList<QWidget*>>;
    void KeepInSight(const TGroups& controls, const TGroups& others = {}) {
        InSight = controls;
        AlsoInSight = others;
    }

    // The least size it opens at where the screen leaves no more room beside the main
    // window, or beside the controls kept in sight: the rendering and the counts then
    // scroll. Smaller only where not even that fits beside them.
    static constexpr QSize kLeastScrolled{320, 200};

    // At most this many code units of the line are rendered.
    static constexpr qsizetype kShownLength = 65536;

    // The chat backgrounds and the colour of text that has none of its own on them.
    static const QColor kLightBase, kLightText, kDarkBase, kDarkText;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void TextChanged();
    // The whole line's counts: UTF-16 units, UTF-8 bytes, characters a reader sees.
    struct TLineCounts {
        qsizetype Length = 0, Utf8Bytes = 0, Visible = 0;
    };
    TLineCounts CountLine(QString& head) const;
    bool ReadsAsHtml() const;
    void Refresh();
    void RefreshMarkup();
    void ShowCut(bool cut);
    void ShowCounts(const TLineCounts& line);
    void Render();
    void ShowFromTop();
    void ApplyBackground();
    void PlaceBesideOwner();

    std::unique_ptr<Ui::TPreview> ui;
    TMemo* Memo;
    QWidget* Owner;
    TGroups InSight, AlsoInSight;
    QTimer Pending;
    QString ShownHtml;
    TMarkup LineMarkup = TMarkup::Html;
    QString Element;
    // A line in a markup of its own: read whole at each change, its count kept until then.
    QString ShownLine;
    qsizetype ShownVisible = 0;
    bool ShownCut = false;
    TChatLimit ChatLimit;
    bool Placed = false;
    QMargins ShownFrame; // the frame it was placed with
    // Where the activation goes back to if showing the window activates it.
    QPointer<QWidget> ReturnActivation;
    static constexpr int kShowSettles = 500; // ms
};
