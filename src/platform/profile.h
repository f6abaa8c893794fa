// Profile files (GARNEL.INI) read the way the system relies on:
// section and key names without regard to letter case, the value after
// the first '=' with blanks trimmed and one pair of enclosing quotes
// removed, cut to size - 1 characters; the default when the file, the
// section or the key is missing. A value written in UTF-8 is given in
// code page 1252, as the system reads its texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file named without a directory is looked up in the system directory.
// The file is parsed once and again only when it changed. A file that
// cannot be read as text (a folder, a FIFO, UTF-16, bytes of no text, more
// than kMaxSettingsFile) counts as empty, and whoever looks after it is told
// once on standard error and in the trace, naming it.
std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file, size_t size = 256);
// Why file cannot be read as text ("é uma pasta", "não é um texto"...), in
// code page 1252; "" when it can, or when nothing stands there.
std::string ProfileFileProblem(const std::string& file);
// $XDG_CONFIG_HOME/garnel/ (default ~/.config/garnel/), with a trailing slash.
std::string SystemDirectory();

// A setting whose value cannot be used as it is written still takes the
// value its reading gives, and whoever looks after the file is told:
// "FILE: [SECTION] KEY=VALUE PROBLEM" goes to standard error and to the
// trace as warning "...", once for each such text. FILE is named as the
// lookup finds it (a bare name is the system directory's), the home folder
// as ~. Texts in code page 1252.
void WarnSetting(const std::string& file, const std::string& section, const std::string& key, const std::string& value,
                 const std::string& problem);
// The warnings given so far are forgotten: a clean start tells them again.
void ForgetSettingWarnings();

// The problems of the common readings, "" when there is none. A number
// (whole: nothing follows its digits) outside lo..hi, or not whole, says
// what is used instead: "não é um número inteiro; usado 3", "fora do
// intervalo de 1 a 5; usado 3".
std::string NumberProblem(bool whole, int64_t read, int64_t lo, int64_t hi, int64_t used);
// A yes/no value is meant as S or N; any other first letter, or a reading
// that makes it the other one, says what it counts as: "não é S nem N;
// vale como S". An empty value is no problem.
std::string YesNoProblem(const std::string& value, bool read_as);

}  // namespace platform
