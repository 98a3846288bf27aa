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
    // Takes settings the dialog has saved, and tells whoever follows them.
    void Set(const TChatSettings& settings);

  signals:
    void Changed();

  private:
    TChatSettings Current;
};
