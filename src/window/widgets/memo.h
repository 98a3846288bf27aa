#pragma once

#include <QPlainTextEdit>

class QMimeData;

// The multi-line box the line lands in. It holds lines as the chat wants them pasted: its
// text, and everything it puts on the clipboard (Copy, Cut, Ctrl+C, drag), has CR LF line
// breaks, where Qt's own edit gives LF or U+2029. Word wrap, vertical scroll bar, Enter
// starts a line, Tab leaves; it never selects on entry and keeps its selection.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString Text() const;
    void Clear();
    void AppendLine(const QString& line); // the line, then CR LF
    void SelectAll();
    void CopyToClipboard();
    void CutToClipboard();

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
