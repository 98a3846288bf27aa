/*
 * Puts a filter in front of Qt's message handler that drops one kind of warning.
 */
#include "quietfonts.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler Next = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("OpenType support missing")))
        return;
    if (Next)
        Next(type, context, text);
}

} // namespace

void QuietOpenTypeWarnings() {
    // Installing twice would make Next point to Filter, which would then call itself endlessly.
    if (Next)
        return;
    Next = qInstallMessageHandler(Filter);
}
