#include "qtrussian.h"

#include <QLibraryInfo>
#include <QLocale>

TQtRussian::TQtRussian(QObject* parent) : QTranslator(parent) {
    // qtbase_ru holds every text of Qt's widgets the window shows; qt_ru would also read the
    // catalogues of modules the program never loads.
    (void)load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
