/*
 * Loads and saves the chat settings as an INI file in the user's configuration directory. Load
 * starts from a default-constructed TChatSettings and overrides a field only when its key is
 * present and passes its check, so a bad entry costs one warning on standard error and leaves the
 * others in effect. Save writes the same three keys, and both take the location from Path.
 */
#include "chatsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

void Warn(const QString& text) {
    std::fprintf(stderr, "pestroslov: %s: %s\n", qPrintable(TChatSettings::Path()),
                 qPrintable(text));
}

} // namespace

QString TChatSettings::Path() {
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pestroslov/pestroslov.conf");
}

TChatSettings TChatSettings::Load() {
    TChatSettings settings;
    // A missing file is no error: the defaults come back without a warning.
    if (!QFileInfo::exists(Path()))
        return settings;
    QSettings file(Path(), QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        Warn(QStringLiteral("cannot be read; the defaults are used"));
        return settings;
    }
    if (file.contains(QStringLiteral("Colours/Stops"))) {
        const QStringList texts = file.value(QStringLiteral("Colours/Stops")).toStringList();
        std::vector<TRgb> stops;
        for (const QString& text : texts)
            if (const auto colour = ParseRgb(text.trimmed().toStdString()))
                stops.push_back(*colour);
        // Texts that do not parse were left out of stops, so unequal sizes reject the whole list:
        // three entries with one bad give 2 against 3, though 2 colours alone would do.
        if (stops.size() == static_cast<std::size_t>(texts.size()) &&
            stops.size() >= TOwnColours::kMinStops && stops.size() <= TOwnColours::kMaxStops)
            settings.Stops = std::move(stops);
        else
            Warn(QStringLiteral("Stops=%1 is not 2 to 16 colours #RRGGBB; ignored")
                     .arg(texts.join(QStringLiteral(", "))));
    }
    if (file.contains(QStringLiteral("Chat/Limit"))) {
        const QString text = file.value(QStringLiteral("Chat/Limit")).toString().trimmed();
        bool ok = false;
        const qulonglong limit = text.toULongLong(&ok);
        // Digits alone that do not fit a number are a whole number all the same, only far
        // too large.
        const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        // ok is false both for "12x" and for 99999999999999999999, which overflows 64 bits; digits
        // tells them apart, so the second gets the too-large warning below.
        if (!ok && !digits)
            Warn(QStringLiteral("Limit=%1 is not a whole number; ignored").arg(text));
        else if (!ok || limit > TChatLimit::kMost)
            Warn(QStringLiteral("Limit=%1 is past the largest, %2; ignored")
                     .arg(text)
                     .arg(TChatLimit::kMost));
        else
            settings.Limit.Max = static_cast<std::size_t>(limit);
    }
    if (file.contains(QStringLiteral("Chat/Count"))) {
        const QString text = file.value(QStringLiteral("Chat/Count")).toString().trimmed();
        if (text == QLatin1String("utf16"))
            settings.Limit.Unit = TCountUnit::Utf16;
        else if (text == QLatin1String("bytes"))
            settings.Limit.Unit = TCountUnit::Bytes;
        else
            Warn(QStringLiteral("Count=%1 is not utf16 or bytes; ignored").arg(text));
    }
    return settings;
}

bool TChatSettings::Save() const {
    QDir().mkpath(QFileInfo(Path()).path());
    // Opening the existing file keeps keys other than these three through the save.
    QSettings file(Path(), QSettings::IniFormat);
    QStringList stops;
    for (const TRgb& stop : Stops)
        stops << QString::fromStdString(FormatRgb(stop));
    // An empty list stored under the key would fail the minimum in Load and warn at each start;
    // without the key, Load keeps the default silently.
    if (stops.isEmpty())
        file.remove(QStringLiteral("Colours/Stops"));
    else
        file.setValue(QStringLiteral("Colours/Stops"), stops);
    file.setValue(QStringLiteral("Chat/Limit"), QString::number(Limit.Max));
    file.setValue(QStringLiteral("Chat/Count"), Limit.Unit == TCountUnit::Bytes
                                                    ? QStringLiteral("bytes")
                                                    : QStringLiteral("utf16"));
    // Writes now, so that status covers a failed write; left to the destructor, the failure would
    // come after the result was returned.
    file.sync();
    return file.status() == QSettings::NoError;
}
