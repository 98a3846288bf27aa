#pragma once

#include <QTranslator>

// Qt's own texts in Russian, as the form's are: context menus (Undo, Paste, Select All),
// standard error texts and the colour dialog. Loaded whatever the desktop's language, since
// the window speaks Russian anyway; without the translations (qt6-translations-l10n) Qt's
// texts simply stay English.
class TQtRussian : public QTranslator {
    Q_OBJECT
  public:
    explicit TQtRussian(QObject* parent = nullptr);

    bool Loaded() const { return !isEmpty(); }
};
