// How many colour elements a line gets under the chat's limit, in every markup but HTML's
// (detail/linestream.h plans that one): the most, k of the message's n characters, whose
// line fits. When k < n the characters share the elements in even runs, run j of k ending
// after floor(n * j / k) characters, and every character is written as shared.
//
// The message is walked once for what its line's length depends on; the length of the line
// of any k then follows without walking it again:
//
//   L(k) = frame + text + the k elements' costs
//          + an element more for each character that ends its element inside a run
//          + IRC's guard after a comma that starts a run before a digit
//          - what the UTF-8 sequences cut at the frame's ends save where they meet
//
// The elements' costs depend on their colours: the same for every colour in most markups,
// a wave's or a random stream's colour for element i whatever k is, or a gradient over k
// (own colours), which moves every colour when k does. L is not monotonic in k: a run that
// ends on a character ending an element saves an element, a run that starts on a guarded
// comma adds a guard, and a gradient's decimals go up and down; so the counts are tried from
// the most whose least possible length, a bound that grows with k, fits, down to the first
// whose line does.
#pragma once

#include "detail/characters.h"
#include "detail/coloursources.h"
#include "elementform.h"
#include "request.h"

// `form` is made for `r`, whose limit is set and whose scheme colours; `random` is where the
// line's random colours start. Throws TLineTooLong when not even one element fits.
TLineFit PlanLine(const TLineRequest& r, TElementForm& form, TCharacters& characters,
                  const TRandomColours& random);
