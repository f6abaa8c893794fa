#include "speech/speech.h"
#include "audio/gnwav.h"
#include "platform/platform.h"
