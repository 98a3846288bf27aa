// A value as an error or a warning echoes it: every control character made visible, so the
// message stays one line and a terminal takes no command from what the user typed.
#pragma once

#include <string>
#include <string_view>

// `text` with line breaks and tabs as \n, \r, \t, the other C0 controls and DEL as \xNN,
// the C1 controls (U+0080-U+009F) as \u0080-\u009F, and every byte that is not UTF-8 as
// \xNN. Everything else, a backslash included, stays as it is.
std::string PrintableText(std::string_view text);
