#include "chatsettings.h"

#include "english.h"
#include "requestreader.h"
#include "windowwords.h"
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

// What was wrong with the file: in English for standard error, in the window's words for the
// box at start.
struct TProblems {
    QStringList English;
    QStringList Window;
    void Add(const QString& english, const QString& window) {
        English << english;
        Window << window;
    }
    bool Empty() const { return English.isEmpty(); }
};

// A value of the file as the window shows it: one line, no control characters, and not so
// long that a file of garbage fills the screen.
QString Shown(const QString& value) {
    QString text = QString::fromStdString(PrintableText(value.toStdString()));
    constexpr qsizetype kLongest = 60;
    if (text.size() > kLongest)
        text = text.left(kLongest) + QChar(0x2026);
    return text;
}

// The file's values are echoed with their control characters as escapes, so a warning
// stays one line and a terminal takes no command from it.
void Warn(const QString& text) {
    std::fprintf(stderr, "pestroslov: %s: %s\n",
                 PrintableText(TChatSettings::Path().toStdString()).c_str(),
                 PrintableText(text.toStdString()).c_str());
}

// Stops, Limit and Count through the composer's readers of those fields, as the command line
// and the page read them; the warnings keep the file's words.
void ReadStops(const QSettings& file, TChatSettings& settings, TProblems& problems) {
    if (file.contains(QStringLiteral("Colours/Stops"))) {
        const QStringList texts = file.value(QStringLiteral("Colours/Stops")).toStringList();
        const QString joined = texts.join(QStringLiteral(", "));
        std::vector<TRgb> stops;
        if (!::ReadStops(joined.toStdString(), stops))
            settings.Stops = std::move(stops);
        else
            problems.Add(
                QStringLiteral("Stops=%1 is not 2 to 16 colours #RRGGBB; ignored").arg(joined),
                TChatSettings::tr("Stops=%1 — не от 2 до 16 цветов #RRGGBB").arg(Shown(joined)));
    }
}

void ReadLimit(const QSettings& file, TChatSettings& settings, TProblems& problems) {
    if (file.contains(QStringLiteral("Chat/Limit"))) {
        const QString text = file.value(QStringLiteral("Chat/Limit")).toString().trimmed();
        std::size_t limit = 0;
        const auto error = ::ReadLimit(text.toStdString(), limit);
        if (!error)
            settings.Limit.Max = limit;
        else if (error->Fault == TRequestFault::NotANumber)
            problems.Add(QStringLiteral("Limit=%1 is not a whole number; ignored").arg(text),
                         TChatSettings::tr("Limit=%1 — не целое число").arg(Shown(text)));
        else
            problems.Add(QStringLiteral("Limit=%1 is past the largest, %2; ignored")
                             .arg(text)
                             .arg(TChatLimit::kMost),
                         TChatSettings::tr("Limit=%1 — больше наибольшего, %2")
                             .arg(Shown(text))
                             .arg(TChatLimit::kMost));
    }
}

void ReadCount(const QSettings& file, TChatSettings& settings, TProblems& problems) {
    if (file.contains(QStringLiteral("Chat/Count"))) {
        const QString text = file.value(QStringLiteral("Chat/Count")).toString().trimmed();
        if (::ReadUnit(text.toStdString(), settings.Limit.Unit))
            problems.Add(QStringLiteral("Count=%1 is not utf16 or bytes; ignored").arg(text),
                         TChatSettings::tr("Count=%1 — не utf16 и не bytes").arg(Shown(text)));
    }
}

// A value that Qt read as a list: an unquoted comma splits it, and the spaces around each
// comma are gone, so the text typed cannot be known. Said in `problems`.
bool ReadAsText(const QSettings& file, const QString& key, QString& text, TProblems& problems) {
    const QVariant value = file.value(key);
    if (value.typeId() == QMetaType::QStringList && value.toStringList().size() > 1) {
        const QString joined = value.toStringList().join(u',');
        problems.Add(QStringLiteral("%1=%2 holds a comma outside double quotes; ignored")
                         .arg(key.section(u'/', 1), joined),
                     TChatSettings::tr("%1=%2 — запятая вне двойных кавычек")
                         .arg(key.section(u'/', 1), Shown(joined)));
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

void ReadMarkup(const QSettings& file, TChatSettings& settings, TProblems& problems) {
    QString text;
    if (file.contains(QStringLiteral("Chat/Element")) &&
        ReadAsText(file, QStringLiteral("Chat/Element"), text, problems)) {
        if (const auto error = TemplateError(text.toStdString()))
            problems.Add(QStringLiteral("Element=%1: %2; ignored")
                             .arg(text, QString::fromStdString(EnglishFault(*error))),
                         TChatSettings::tr("Element=%1 — %2")
                             .arg(Shown(text), WindowWords::Fault(*error)));
        else
            settings.Element = text.toStdString();
    }
    if (file.contains(QStringLiteral("Chat/Escape")) &&
        ReadAsText(file, QStringLiteral("Chat/Escape"), text, problems)) {
        text = text.trimmed();
        if (const auto escape = FindElementEscape(text.toStdString()))
            settings.ElementEscape = *escape;
        else
            problems.Add(QStringLiteral("Escape=%1 is not none, html or json; ignored").arg(text),
                         TChatSettings::tr("Escape=%1 — не none, html и не json").arg(Shown(text)));
    }
    if (!file.contains(QStringLiteral("Chat/Format")) ||
        !ReadAsText(file, QStringLiteral("Chat/Format"), text, problems))
        return;
    text = text.trimmed();
    const auto markup = FindMarkup(text.toStdString());
    if (!markup)
        problems.Add(QStringLiteral("Format=%1 is not one of %2; ignored").arg(text, MarkupNames()),
                     TChatSettings::tr("Format=%1 — нет такой разметки (есть %2)")
                         .arg(Shown(text), MarkupNames()));
    else if (*markup == TMarkup::Template && settings.Element.empty())
        problems.Add(QStringLiteral("Format=%1 has no good Element; ignored").arg(text),
                     TChatSettings::tr("Format=%1 — нет годного Element").arg(Shown(text)));
    else
        settings.Markup = *markup;
}

// The settings the file holds, each wrong part left at its default and said in `problems`.
TChatSettings Read(TProblems& problems) {
    TChatSettings settings;
    // Read from a copy under a name of its own: Qt keeps each INI file it has parsed, and a
    // second reader of an unchanged malformed file is given that parse with NoError.
    QFile source(TChatSettings::Path());
    QTemporaryFile copy;
    if (!source.open(QIODevice::ReadOnly) || !copy.open() || copy.write(source.readAll()) < 0 ||
        !copy.flush()) {
        problems.Add(QStringLiteral("cannot be read; the defaults are used"),
                     TChatSettings::tr("файл не читается"));
        return settings;
    }
    QSettings file(copy.fileName(), QSettings::IniFormat);
    // Qt reads what it can of a malformed file and says only FormatError, and that only for
    // the sections it has parsed, each put off until a key of it is asked for: allKeys()
    // parses them all. The whole file is then not to be trusted.
    file.allKeys();
    if (file.status() != QSettings::NoError) {
        problems.Add(QStringLiteral("cannot be read; the defaults are used"),
                     TChatSettings::tr("файл испорчен, ни одно значение не взято"));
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
        return TChatSettings::tr("на месте файла — папка");
    // The nearest folder that is there, or the file that stands where a folder should be.
    QFileInfo folder(file.path());
    while (!folder.exists() && !folder.isRoot())
        folder.setFile(folder.path());
    if (!folder.isDir())
        return TChatSettings::tr("%1 — файл, а не папка").arg(folder.filePath());
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return TChatSettings::tr("нет прав на запись");
    return TChatSettings::tr("запись не удалась");
}

} // namespace

QString TChatSettings::Path() {
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pestroslov/pestroslov.conf");
}

TChatSettings TChatSettings::Load(QStringList* dropped) {
    if (!QFileInfo::exists(Path()))
        return {};
    TProblems problems;
    const TChatSettings settings = Read(problems);
    for (const QString& problem : problems.English)
        Warn(problem);
    if (dropped)
        *dropped = problems.Window;
    return settings;
}

bool TChatSettings::Save(QString* why, int parts) const {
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
        TProblems problems;
        Read(problems);
        if (!problems.Empty()) {
            const QString bad = path + QStringLiteral(".bad");
            QFile::remove(bad);
            if (!QFile::copy(path, bad))
                return fail(TChatSettings::tr("его старый текст не сохранить в %1: %2")
                                .arg(bad, WhyNotWritten(bad)));
            if (!QFile::remove(path))
                return fail(WhyNotWritten(path));
            Warn(QStringLiteral("was wrong; written anew, its old text kept in %1").arg(bad));
            parts = kAll;
        }
    }
    QSettings file(path, QSettings::IniFormat);
    if (parts & kColours) {
        QStringList stops;
        for (const TRgb& stop : Stops)
            stops << QString::fromStdString(FormatRgb(stop));
        if (stops.isEmpty())
            file.remove(QStringLiteral("Colours/Stops"));
        else
            file.setValue(QStringLiteral("Colours/Stops"), stops);
    }
    if (parts & kLimit) {
        file.setValue(QStringLiteral("Chat/Limit"), QString::number(Limit.Max));
        file.setValue(QStringLiteral("Chat/Count"), Limit.Unit == TCountUnit::Bytes
                                                        ? QStringLiteral("bytes")
                                                        : QStringLiteral("utf16"));
    }
    if (parts & kMarkup)
        WriteMarkup(file, *this);
    file.sync();
    return file.status() == QSettings::NoError || fail(WhyNotWritten(path));
}
