// Edits and the memo show their selection only while they have the focus; the selection
// itself is kept. Qt draws an unfocused selection, so we paint it in the plain text colours.
#pragma once

#include <QWidget>

// Call from focusInEvent and focusOutEvent of the widget.
void ShowSelection(QWidget* widget, bool visible);
