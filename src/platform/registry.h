// The registry's string values, kept in the text file garnel.reg of the
// system directory, written the way registry exports are:
//   [HKEY_LOCAL_MACHINE\SOFTWARE\TCTS\Mbrola\databases\br1]
//   @="/usr/share/mbrola/br1/br1"
//   "nome"="valor"
// Key and value names are compared without regard to letter case; a key
// or value written twice counts as last written. Values come back in code
// page 1252 (the file may be UTF-8, code page 1252 or UTF-16 with its mark).
#pragma once
#include <string>

namespace platform {

enum class RegistryRoot { kLocalMachine, kCurrentUser };

// The user's own: SystemDirectory() + "garnel.reg".
std::string RegistryFile();
// The one installed with the programs, for every user: garnel.reg of the
// data root, which the voice builder fills.
std::string InstalledRegistryFile();

// path: a key path and a value name joined by "\", the value name after the
// last "\" (empty: the key's default value, "@"). Only a plain string value
// counts (hex(2): expandable strings, dword: and hex: do not). A missing
// file, key or value, or a path without "\", gives false and leaves *out
// as it was. The user's file is read first; a value it lacks is looked up
// in the installed one.
bool ReadRegistryString(RegistryRoot root, const std::string& path, std::string* out);
// The same in one file only.
bool ReadRegistryStringFrom(const std::string& file, RegistryRoot root, const std::string& path, std::string* out);
// Sets a plain string value (name empty: the default value) in file (the
// user's when not given), creating the file when there is none. false when
// it cannot be written.
bool WriteRegistryString(RegistryRoot root, const std::string& key, const std::string& name, const std::string& value,
                         const std::string& file = RegistryFile());

// Where the voice database NAME of MBROLA lies: among the files of the
// Debian package mbrola-NAME (dpkg -L), else in mbrola's usual folders
// (/usr/share/mbrola/NAME/NAME ...). Only a file with the database's own
// header counts. Empty when none is found.
std::string FindMbrolaDatabase(const std::string& name);
// True when the file starts with the header of an MBROLA database.
bool IsMbrolaDatabase(const std::string& path);

}  // namespace platform
