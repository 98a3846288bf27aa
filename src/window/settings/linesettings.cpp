/*
 * Loads the settings once, then swaps in replacements and signals followers.
 */
#include "linesettings.h"

TLineSettings::TLineSettings(QObject* parent)
    : QObject(parent), Current(TChatSettings::Load(&DroppedAtStart)) {}

void TLineSettings::Set(const TChatSettings& settings) {
    Current = settings;
    emit Changed();
}
