// Stand-in until the time reader lands.
#include "reading/gnHora.h"

#include "platform/trace.h"

namespace gnhora {

void SpeakTime() { platform::TraceLine("time"); }
void SpeakDate() { platform::TraceLine("date"); }

}  // namespace gnhora
