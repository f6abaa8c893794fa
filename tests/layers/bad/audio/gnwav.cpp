// A wave player that reaches up into the speech core.
#include "audio/gnwav.h"
#include "speech/speech.h"
