// The line's settings while the window runs: loaded at start, changed only through the
// dialog behind "…" (which saves them), read by Make and followed by the preview, so no one
// keeps a copy of the chat's limit to be updated by hand.
#pragma once

#include "chatsettings.h"

#include <QObject>

class TLineSettings : public QObject {
    Q_OBJECT
  public:
    // Loads the saved settings (the defaults when there are none).
    explicit TLineSettings(QObject* parent = nullptr);

    const TChatSettings& Get() const { return Current; }
    // What the file held that was not read at start, in the window's words; empty when it
    // was read whole (or there was none).
    const QStringList& Dropped() const { return DroppedAtStart; }
    // Takes settings the dialog has saved, and tells whoever follows them.
    void Set(const TChatSettings& settings);

  signals:
    void Changed();

  private:
    QStringList DroppedAtStart; // before Current, which is loaded into it
    TChatSettings Current;
};
