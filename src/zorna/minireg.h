// The registry reader of the engine: string values of the local machine,
// from the registry file of the system directory.
#pragma once
#include <string>

#include "platform/registry.h"

namespace zorna {

using platform::RegistryRoot;

// path: key path and value name joined by "\" (the value name after the
// last "\"; empty: the key's default value). Only a plain string counts.
// Any failure gives false and leaves *out unchanged.
bool ReadRegistryString(RegistryRoot root, const std::string& path, std::string* out);

// Where the engine looks up a voice database: the default value of this key
// + the database name.
constexpr const char* kMbrolaDatabasesKey = "SOFTWARE\\TCTS\\Mbrola\\databases\\";

}  // namespace zorna
