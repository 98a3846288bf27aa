#include "application.h"

#include "accessibility.h"
#include "formstyle.h"
#include "language.h"
#include "resources/MAINICON.xpm"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMessageBox>

#include <utility>
#include <QPixmap>

#include <new>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      AppTitle(TitleFromExecutable(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""))) {
    // The application name, not the display name: Qt appends a display name to captions.
    setApplicationName(AppTitle);
    setDesktopFileName(QStringLiteral(PESTROSLOV_APP_ID));
    // Read from the XPM compiled in rather than from a resource file: a file goes through
    // QImageReader, which loads every image-format plugin (and libjpeg) at start-up.
    setWindowIcon(QIcon(QPixmap(MAINICON)));
    setStyle(new TFormStyle);
    new TAccessibility(this);
    Language::Install(this, Language::FromEnvironment());
    // The form is laid out for an 8-point Windows face that Linux desktops lack; Liberation
    // Sans keeps its metrics closely enough that no caption is clipped.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

QString TApplication::TitleFromExecutable(const QString& path) {
    QString name = QFileInfo(path).fileName();
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size()
                                                     : name.indexOf(QLatin1Char('.')));
    return name.left(1) + name.mid(1).toLower();
}

QString TApplication::ErrorText(const std::exception* error) {
    QString text;
    if (dynamic_cast<const std::bad_alloc*>(error))
        text = tr("Недостаточно памяти");
    else if (error)
        text = QString::fromLocal8Bit(error->what());
    else
        text = tr("Неизвестная ошибка");
    return WithFullStop(text);
}

QString TApplication::WithFullStop(QString text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

void TApplication::ErrorBox(QString text) {
    QMessageBox box(QMessageBox::Critical, applicationName(), WithFullStop(std::move(text)),
                    QMessageBox::Ok);
    box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(&error);
    } catch (...) {
        ShowError(nullptr);
    }
    return false;
}

int TApplication::Exec() {
    for (;;) {
        try {
            return exec();
        } catch (const std::exception& error) {
            ShowError(&error);
        } catch (...) {
            ShowError(nullptr);
        }
    }
}

void TApplication::ShowError(const std::exception* error) {
    QMessageBox box(QMessageBox::Critical, AppTitle, ErrorText(error), QMessageBox::Ok);
    box.exec();
}
