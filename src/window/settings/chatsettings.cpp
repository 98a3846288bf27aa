#include "chatsettings.h"

#include "english.h"
#include "requestreader.h"
#include "text/printable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace {

// The file's values are echoed with their control characters as escapes, so a warning
// stays one line and a terminal takes no command from it.
void Warn(const QString& text) {
    std::fprintf(stderr, "pestroslov: %s: %s\n",
                 PrintableText(TChatSettings::Path().toStdString()).c_str(),
                 PrintableText(text.toStdString()).c_str());
}

// Stops, Limit and Count through the composer's readers of those fields, as the command line
// and the page read them; the warnings keep the file's words.
void ReadStops(const QSettings& file, TChatSettings& settings, QStringList& problems) {
    if (file.contains(QStringLiteral("Colours/Stops"))) {
        const QStringList texts = file.value(QStringLiteral("Colours/Stops")).toStringList();
        const QString joined = texts.join(QStringLiteral(", "));
        std::vector<TRgb> stops;
        if (!::ReadStops(joined.toStdString(), stops))
            settings.Stops = std::move(stops);
        else
            problems << QStringLiteral("Stops=%1 is not 2 to 16 colours #RRGGBB; ignored")
                            .arg(joined);
    }
}

void ReadLimit(const QSettings& file, TChatSettings& settings, QStringList& problems) {
    if (file.contains(QStringLiteral("Chat/Limit"))) {
        const QString text = file.value(QStringLiteral("Chat/Limit")).toString().trimmed();
        std::size_t limit = 0;
        const auto error = ::ReadLimit(text.toStdString(), limit);
        if (!error)
            settings.Limit.Max = limit;
        else if (error->Fault == TRequestFault::NotANumber)
            problems << QStringLiteral("Limit=%1 is not a whole number; ignored").arg(text);
        else
            problems << QStringLiteral("Limit=%1 is past the largest, %2; ignored")
                            .arg(text)
                            .arg(TChatLimit::kMost);
    }
}

void ReadCount(const QSettings& file, TChatSettings& settings, QStringList& problems) {
    if (file.contains(QStringLiteral("Chat/Count"))) {
        const QString text = file.value(QStringLiteral("Chat/Count")).toString().trimmed();
        if (::ReadUnit(text.toStdString(), settings.Limit.Unit))
            problems << QStringLiteral("Count=%1 is not utf16 or bytes; ignored").arg(text);
    }
}

// A value that Qt read as a list: an unquoted comma splits it, and the spaces around each
// comma are gone, so the text typed cannot be known. Said in `problems`.
bool ReadAsText(const QSettings& file, const QString& key, QString& text, QStringList& problems) {
    const QVariant value = file.value(key);
    if (value.typeId() == QMetaType::QStringList && value.toStringList().size() > 1) {
        problems << QStringLiteral("%1=%2 holds a comma outside double quotes; ignored")
                        .arg(key.section(u'/', 1), value.toStringList().join(u','));
        return false;
    }
    text = value.toString();
    return true;
}

QString MarkupNames() {
    QStringList names;
    for (const TMarkupInfo& info : kMarkups)
        names << QString::fromLatin1(info.Name.data(), qsizetype(info.Name.size()));
    return names.join(QStringLiteral(", "));
}

void ReadMarkup(const QSettings& file, TChatSettings& settings, QStringList& problems) {
    QString text;
    if (file.contains(QStringLiteral("Chat/Element")) &&
        ReadAsText(file, QStringLiteral("Chat/Element"), text, problems)) {
        if (const auto error = TemplateError(text.toStdString()))
            problems << QStringLiteral("Element=%1: %2; ignored")
                            .arg(text, QString::fromStdString(EnglishFault(*error)));
        else
            settings.Element = text.toStdString();
    }
    if (file.contains(QStringLiteral("Chat/Escape")) &&
        ReadAsText(file, QStringLiteral("Chat/Escape"), text, problems)) {
        text = text.trimmed();
        if (const auto escape = FindElementEscape(text.toStdString()))
            settings.ElementEscape = *escape;
        else
            problems << QStringLiteral("Escape=%1 is not none, html or json; ignored").arg(text);
    }
    if (!file.contains(QStringLiteral("Chat/Format")) ||
        !ReadAsText(file, QStringLiteral("Chat/Format"), text, problems))
        return;
    text = text.trimmed();
    const auto markup = FindMarkup(text.toStdString());
    if (!markup)
        problems << QStringLiteral("Format=%1 is not one of %2; ignored").arg(text, MarkupNames());
    else if (*markup == TMarkup::Template && settings.Element.empty())
        problems << QStringLiteral("Format=%1 has no good Element; ignored").arg(text);
    else
        settings.Markup = *markup;
}

// The settings the file holds, each wrong part left at its default and said in `problems`.
TChatSettings Read(QStringList& problems) {
    TChatSettings settings;
    // Read from a copy under a name of its own: Qt keeps each INI file it has parsed, and a
    // second reader of an unchanged malformed file is given that parse with NoError.
    QFile source(TChatSettings::Path());
    QTemporaryFile copy;
    if (!source.open(QIODevice::ReadOnly) || !copy.open() || copy.write(source.readAll()) < 0 ||
        !copy.flush()) {
        problems << QStringLiteral("cannot be read; the defaults are used");
        return settings;
    }
    QSettings file(copy.fileName(), QSettings::IniFormat);
    // Qt reads what it can of a malformed file and says only FormatError, and that only for
    // the sections it has parsed, each put off until a key of it is asked for: allKeys()
    // parses them all. The whole file is then not to be trusted.
    file.allKeys();
    if (file.status() != QSettings::NoError) {
        problems << QStringLiteral("cannot be read; the defaults are used");
        return settings;
    }
    ReadStops(file, settings, problems);
    ReadLimit(file, settings, problems);
    ReadCount(file, settings, problems);
    ReadMarkup(file, settings, problems);
    return settings;
}

// HTML, the default, no element and {c} as typed are written as no key at all.
void WriteMarkup(QSettings& file, const TChatSettings& settings) {
    const std::string_view name = MarkupInfo(settings.Markup).Name;
    if (settings.Markup == TMarkup::Html)
        file.remove(QStringLiteral("Chat/Format"));
    else
        file.setValue(QStringLiteral("Chat/Format"),
                      QString::fromLatin1(name.data(), qsizetype(name.size())));
    if (settings.Element.empty())
        file.remove(QStringLiteral("Chat/Element"));
    else
        file.setValue(QStringLiteral("Chat/Element"), QString::fromStdString(settings.Element));
    const std::string_view escape = ElementEscapeName(settings.ElementEscape);
    if (settings.ElementEscape == TElementEscape::None)
        file.remove(QStringLiteral("Chat/Escape"));
    else
        file.setValue(QStringLiteral("Chat/Escape"),
                      QString::fromLatin1(escape.data(), qsizetype(escape.size())));
}

// Why the file cannot be written, in the window's words. QSettings says only AccessError.
QString WhyNotWritten(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("на месте файла — папка");
    // The nearest folder that is there, or the file that stands where a folder should be.
    QFileInfo folder(file.path());
    while (!folder.exists() && !folder.isRoot())
        folder.setFile(folder.path());
    if (!folder.isDir())
        return QStringLiteral("%1 — файл, а не папка").arg(folder.filePath());
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("нет прав на запись");
    return QStringLiteral("запись не удалась");
}

} // namespace

QString TChatSettings::Path() {
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pestroslov/pestroslov.conf");
}

TChatSettings TChatSettings::Load() {
    if (!QFileInfo::exists(Path()))
        return {};
    QStringList problems;
    const TChatSettings settings = Read(problems);
    for (const QString& problem : problems)
        Warn(problem);
    return settings;
}

bool TChatSettings::Save(QString* why) const {
    const QString path = Path();
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    QDir().mkpath(QFileInfo(path).path());
    // A file that is wrong in part or whole is written anew with these values alone (Qt
    // would carry its garbage over, and report FormatError after writing it); its old text
    // is kept beside it for the user to look at.
    if (QFileInfo(path).isFile()) {
        QStringList problems;
        Read(problems);
        if (!problems.isEmpty()) {
            const QString bad = path + QStringLiteral(".bad");
            QFile::remove(bad);
            if (!QFile::copy(path, bad))
                return fail(QStringLiteral("его старый текст не сохранить в %1: %2")
                                .arg(bad, WhyNotWritten(bad)));
            if (!QFile::remove(path))
                return fail(WhyNotWritten(path));
            Warn(QStringLiteral("was wrong; written anew, its old text kept in %1").arg(bad));
        }
    }
    QSettings file(path, QSettings::IniFormat);
    QStringList stops;
    for (const TRgb& stop : Stops)
        stops << QString::fromStdString(FormatRgb(stop));
    if (stops.isEmpty())
        file.remove(QStringLiteral("Colours/Stops"));
    else
        file.setValue(QStringLiteral("Colours/Stops"), stops);
    file.setValue(QStringLiteral("Chat/Limit"), QString::number(Limit.Max));
    file.setValue(QStringLiteral("Chat/Count"), Limit.Unit == TCountUnit::Bytes
                                                    ? QStringLiteral("bytes")
                                                    : QStringLiteral("utf16"));
    WriteMarkup(file, *this);
    file.sync();
    return file.status() == QSettings::NoError || fail(WhyNotWritten(path));
}
