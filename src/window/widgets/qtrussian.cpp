#include "qtrussian.h"

#include <QLibraryInfo>
#include <QLocale>

TQtRussian::TQtRussian(QObject* parent) : QTranslator(parent) {
    // qt_ru is the catalogue that takes in qtbase_ru and Qt's other modules' texts.
    (void)load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
