// ICU's rules for where characters end, as the composer and the window's preview both use
// them: one way to make them, and one answer when ICU's data is missing (an error that
// says so, never a quiet fallback to other rules).
#pragma once

#include <unicode/brkiter.h>

#include <memory>

// A new character iterator of the root locale; throws std::runtime_error without ICU's data.
std::unique_ptr<icu::BreakIterator> NewCharacterRules();
