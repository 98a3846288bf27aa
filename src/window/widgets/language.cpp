#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace {

const QString kSource = QStringLiteral("ru");

// "de_AT.UTF-8@euro" -> "de".
QString LanguageOf(const QString& name) {
    return name.section(QRegularExpression(QStringLiteral("[_.@]")), 0, 0).toLower();
}

bool IsPlainC(const QString& locale) {
    const QString name = locale.section(QRegularExpression(QStringLiteral("[.@]")), 0, 0);
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
}

} // namespace

namespace Language {

QString Chosen(const std::function<QString(const char*)>& variable, const QStringList& catalogues) {
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = variable(name); !locale.isEmpty())
            break;
    // gettext reads LANGUAGE only when the locale is not C: the C locale means no translation.
    if (IsPlainC(locale))
        return kSource;
    QStringList wanted = variable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    wanted << locale;
    for (const QString& name : wanted)
        if (catalogues.contains(LanguageOf(name)))
            return LanguageOf(name);
    return QStringLiteral("en");
}

QStringList Catalogues() {
    QStringList languages{kSource};
    // pestroslov_ru.qm holds only Russian's plural forms; the others hold every text.
    for (const QString& file :
         QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("pestroslov_*.qm")}))
        languages << file.section(QLatin1Char('_'), 1).section(QLatin1Char('.'), 0, 0);
    languages.removeDuplicates();
    return languages;
}

QString FromEnvironment() {
    return Chosen([](const char* name) { return qEnvironmentVariable(name); }, Catalogues());
}

void Install(QCoreApplication* application, const QString& language) {
    const QLocale locale(language);
    QLocale::setDefault(locale);
    auto* ours = new QTranslator(application);
    if (ours->load(QStringLiteral(":/i18n/pestroslov_") + language))
        application->installTranslator(ours);
    // qtbase_xx holds every text of Qt's widgets the window shows; qt_xx would also read the
    // catalogues of modules the program never loads.
    auto* qt = new QTranslator(application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application->installTranslator(qt);
}

} // namespace Language
