/*
 * Reads through a local string, so *out is written only after the platform call succeeds.
 */
#include "zorna/minireg.h"

namespace zorna {

bool ReadRegistryString(RegistryRoot root, const std::string& path, std::string* out) {
  std::string value;
  if (!platform::ReadRegistryString(root, path, &value)) return false;
  *out = value;
  return true;
}

}  // namespace zorna
