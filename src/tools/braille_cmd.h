// garnel braille: a text on the Braille display, to try a user's set-up.
#pragma once
#include <string>
#include <vector>

namespace garnel {

// Shows the text (the words, or a sentence of its own) on BRLTTY's display
// for a while or until one of the display's keys, its panning keys moving
// over a long text; prints which display BRLTTY reports and its cells.
// Exit 1, with the reason, when no display answers.
int BrailleCommand(const std::vector<std::string>& args);

}  // namespace garnel
