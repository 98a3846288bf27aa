#pragma once

// Keeps Qt's "OpenType support missing for ..." warnings off the terminal. Qt prints one for
// each run of text in a script whose shaping it leaves to its own fallback (dozens for one
// Hindi message); the text shows all the same, and the user can do nothing about it.
// Every other message goes on to the handler installed before.
void QuietOpenTypeWarnings();
