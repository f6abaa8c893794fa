/*
 * Returns the single voice object for channel 54, built on first use.
 */
#include "voices/GNSAPI54.h"

namespace gnsapi54 {

gnsapi5::Sapi5Voice& Sapi54() {
  static gnsapi5::Sapi5Voice voice(54);
  return voice;
}

}  // namespace gnsapi54
