// Type 54: the second speech-dispatcher connection, with its own state.
#pragma once
#include "voices/gnSapi5.h"

namespace gnsapi54 {

gnsapi5::Sapi5Voice& Sapi54();

}  // namespace gnsapi54
