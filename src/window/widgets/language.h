#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCoreApplication;

// The window's language, chosen once at start as gettext chooses a program's: the locale of
// messages (LC_ALL, LC_MESSAGES, LANG, the first one set), and before it the list in
// LANGUAGE, unless the locale is C or POSIX. Russian is the texts' own language; another
// language is shown when a catalogue of it is compiled in (translations/pestroslov_xx.ts),
// English when none of those asked for has one. The C and POSIX locales keep Russian.
namespace Language {

// The language for these variables ("ru", "en", ...), given the languages with a catalogue.
QString Chosen(const std::function<QString(const char*)>& variable, const QStringList& catalogues);
// The languages with a catalogue: Russian and every compiled-in translation.
QStringList Catalogues();
// Chosen from the process's environment.
QString FromEnvironment();
// Our catalogue and Qt's own texts (context menus, the colour dialog, the buttons) in
// `language`, and numbers written as it writes them (QLocale's default). Qt's texts stay
// English where qt6-translations-l10n is missing.
void Install(QCoreApplication* application, const QString& language);

} // namespace Language
