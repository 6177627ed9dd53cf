// LineReplacement.h: the lines of one text put in the place of another's, their shared ends kept.
#pragma once

#include "files/LineEdits.h"
#include "files/TextBytes.h"

namespace quarnel {

// Tells `edits` how the lines of `before` become those of `after`, as a walk over `before`: the
// lines that both texts begin with and end with are kept, the lines of `before` between them
// dropped and those of `after` between them added in their place. Lines are split as
// ForEachTextLine splits them; each text is read about twice, and no other line is matched.
void ReplaceLines(const TextBytes& before, const TextBytes& after, LineEdits& edits);

}  // namespace quarnel
