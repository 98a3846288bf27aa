#pragma once

#include <QApplication>

#include <exception>

// The application object as the window expects it:
// - its title comes from the executable's name (see TitleFromExecutable); it is the
//   program's name toward the desktop and captions error boxes, but the window caption
//   stays exactly the form's own;
// - the program's icon, MAINICON, is the icon of every window;
// - screen readers find every window and control named and described (TAccessibility);
// - the window speaks the desktop's language, and Qt's own texts the same (Language);
// - an exception that escapes an event handler (in practice running out of memory) is
//   shown in an error box and the program carries on, instead of terminating; so is one
//   that escapes the event loop itself, when it runs by Exec.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);

    QString Title() const { return AppTitle; }

    // "/usr/bin/pestroslov.bin" -> "pestroslov": no folder, nothing from the first full
    // stop on, every character after the first in lower case.
    static QString TitleFromExecutable(const QString& path);
    // The box's text: the error's message, with "." added when its last character sorts
    // above "." ("Недостаточно памяти" for std::bad_alloc, in the window's language).
    static QString ErrorText(const std::exception* error);
    // The error box, as an error escaping a handler shows it: the error icon, the
    // application's title, the text with "." added as ErrorText adds it. For a handler that
    // meets an error it expects and handles where it happens.
    static void ErrorBox(QString text);

    bool notify(QObject* receiver, QEvent* event) override;
    // Runs the event loop until the program ends. An exception that escapes it from outside
    // any event handler (Qt serving the clipboard to another program, say) is shown as in
    // notify and the loop runs on.
    int Exec();

  private:
    static QString WithFullStop(QString text);
    void ShowError(const std::exception* error);

    QString AppTitle;
};
