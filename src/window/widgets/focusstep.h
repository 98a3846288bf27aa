#pragma once

class QKeyEvent;
class QWidget;

// Arrow keys on a button, a radio button or another control that has no use for them move
// the focus along the window's whole tab list, tab stop or not: Right and Down forward,
// Left and Up back, wrapping at the ends. Labels and the bevel take no part.
// Returns whether the key was an arrow and so was used.
bool StepFocusByArrow(QWidget* from, QKeyEvent* event);

// The spinner and the status bar are in the tab list but take the focus only from the
// arrow keys. Qt's setTabOrder skips widgets with Qt::NoFocus, so they start with click
// focus, letting the form's stored tab order place them, and drop to Qt::NoFocus when they
// are polished, just before they are first shown.
