// Every key of GARNEL.INI in one table: its section, how it is looked up,
// its default, its length or range and the module that reads it. Modules
// read a key through the table by naming it, {"SECTION", "KEY"}, and a
// name the table lacks, or a lookup the row does not have, does not
// compile. Adding a key is one row; tests hold the table against
// data/GARNEL.INI and the READMEs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class Lookup {
  // The system directory's GARNEL.INI as it stands (GetPrivateProfileString).
  kPlain,
  // The GARNEL.INI the configuration chooses, with the @ expansion
  // (gnconfig::ConfigValue).
  kExpanded,
  // The chosen GARNEL.INI as it stands: the base of the expansion itself.
  kBase,
};

struct SettingRow {
  const char* section;
  // A key ending in # is one key a speed, # the speed 1 to 5; one ending in
  // * stands for every key that begins so (PROG.TXT, PROG.HTM ...).
  const char* key;
  Lookup lookup;
  // The value a missing key has ("": none); a # in it is the speed.
  const char* def;
  // Plain and base lookups cut the value to this many characters; an
  // expanded one reads up to 255 and, when this is less, is cut after the
  // expansion.
  int32_t length;
  // A number's range (lo > hi: the value is no number).
  int64_t lo, hi;
  const char* module;
};

constexpr int64_t kNoNumber = 1;  // lo for a value that is no number (hi 0)

// clang-format off
inline constexpr SettingRow kSettings[] = {
  // section        key                 lookup              default                                length  lo  hi       module
  {"GARNEL",       "PGMGARNEL",        Lookup::kBase,      "",                                     255,  kNoNumber, 0, "config"},
  {"GARNEL",       "PROG.*",           Lookup::kExpanded,  "",                                     255,  kNoNumber, 0, "launch"},
  {"TAVRIM18",     "GUARDARGRADES",    Lookup::kExpanded,  "N",                                    255,  kNoNumber, 0, "grid"},
  {"TAVRIM18",     "MOSTRARGRADE",     Lookup::kExpanded,  "N",                                    255,  kNoNumber, 0, "grid"},
  {"TAVRIM18",     "DINHEIRO",         Lookup::kExpanded,  "N",                                    255,  kNoNumber, 0, "grid"},
  {"TAVRIM18",     "CASASDECIMAIS",    Lookup::kExpanded,  "0",                                    255,  0, 4,          "grid"},
  {"TRADUTOR",     "VELOCIDADE",       Lookup::kExpanded,  "3",                                    255,  1, 5,          "config"},
  {"TRADUTOR",     "PONTUACAO",        Lookup::kExpanded,  "2",                                    255,  0, 2,          "config"},
  {"TRADUTOR",     "DIRLETRAS",        Lookup::kPlain,     "c:\\kelbor\\som\\letras\\",            255,  kNoNumber, 0, "speech"},
  {"TRADUTOR",     "DIRDIFONES",       Lookup::kPlain,     "c:\\kelbor\\som\\difones\\",           255,  kNoNumber, 0, "speech"},
  {"TRADUTOR",     "SAPI",             Lookup::kExpanded,  "N",                                    255,  kNoNumber, 0, "config"},
  {"TRADUTOR",     "LEITORDETELA",     Lookup::kExpanded,  "N",                                    255,  kNoNumber, 0, "router"},
  {"TRADUTOR",     "SAIDADEAUDIO",     Lookup::kPlain,     "",                                      80,  kNoNumber, 0, "audio"},
  {"SINTETIZADOR", "DIFONES#",         Lookup::kExpanded,  "DIFONES#",                               8,  kNoNumber, 0, "config"},
  {"SINTETIZADOR", "CORTEFON#",        Lookup::kExpanded,  "0",                                    255,  0, 65535,      "config"},
  {"SINTETIZADOR", "SOBRAFON#",        Lookup::kExpanded,  "0",                                    255,  0, 65535,      "config"},
  {"SINTETIZADOR", "INTERPAL#",        Lookup::kExpanded,  "0",                                    255,  0, 5 * 11025,  "config"},
  {"SINTETIZADOR", "CORTAFALA#",       Lookup::kExpanded,  "N",                                    255,  kNoNumber, 0, "config"},
  {"SINTETIZADOR", "RAPIDINHO#",       Lookup::kExpanded,  "N",                                    255,  kNoNumber, 0, "config"},
  {"SINTETIZADOR", "PAUSAPONTO#",      Lookup::kExpanded,  "250",                                  255,  0, 5000,       "config"},
  {"SINTETIZADOR", "PAUSAVIRG#",       Lookup::kExpanded,  "150",                                  255,  0, 5000,       "config"},
  {"SINTETIZADOR", "PAUSADOISPONTOS#", Lookup::kExpanded,  "200",                                  255,  0, 5000,       "config"},
  {"SERVFALA",     "TIPOSAPI",         Lookup::kExpanded,  "0",                                    255,  INT32_MIN, INT32_MAX, "config"},
  {"SERVFALA",     "VOZ",              Lookup::kExpanded,  "0",                                    255,  INT32_MIN, INT32_MAX, "config"},
  {"SERVFALA",     "VELOCIDADE",       Lookup::kExpanded,  "0",                                    255,  INT32_MIN, INT32_MAX, "config"},
  {"SERVFALA",     "TOM",              Lookup::kExpanded,  "0",                                    255,  INT32_MIN, INT32_MAX, "config"},
  {"ZORNATTS",     "MBROLA_DB",        Lookup::kExpanded,  "br4",                                  255,  kNoNumber, 0, "zorna"},
  {"ZORNATTS",     "DIR",              Lookup::kExpanded,  "",                                     255,  kNoNumber, 0, "zorna"},
  {"ZORNATTS",     "BASE",             Lookup::kExpanded,  "portug",                               255,  kNoNumber, 0, "zorna"},
  {"VIDEO",        "TABCORES",         Lookup::kPlain,     "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", 79,  kNoNumber, 0, "console"},
  {"VIDEO",        "CORESFIXAS",       Lookup::kPlain,     "N",                                     79,  kNoNumber, 0, "console"},
  {"VIDEO",        "LENTO",            Lookup::kPlain,     "N",                                     79,  kNoNumber, 0, "console"},
  {"VIDEO",        "CORFUNDO",         Lookup::kPlain,     "0",                                     79,  0, 15,         "console"},
  {"VIDEO",        "CORLETRA",         Lookup::kPlain,     "15",                                    79,  0, 15,         "console"},
  {"VIDEO",        "AMPLIF",           Lookup::kPlain,     "2",                                     79,  0, 7,          "console"},
  {"VIDEO",        "FONTE",            Lookup::kPlain,     "Lucida Console",                        79,  kNoNumber, 0, "console"},
  {"VIDEO",        "LARGURALETRA",     Lookup::kPlain,     "",                                      79,  INT32_MIN, INT32_MAX, "console"},
  {"VIDEO",        "ALTURALETRA",      Lookup::kPlain,     "",                                      79,  INT32_MIN, INT32_MAX, "console"},
  {"VIDEO",        "PESOLETRA",        Lookup::kPlain,     "700",                                   79,  0, 1000,       "console"},
  {"VIDEO",        "CANTOTELA",        Lookup::kPlain,     "SIM",                                   79,  kNoNumber, 0, "console"},
  {"BRAILLE",      "MODO",             Lookup::kPlain,     "0",                                     79,  0, 2,          "console"},
  {"BRAILLE",      "LINHA",            Lookup::kPlain,     "SIM",                                   79,  kNoNumber, 0, "console"},
};
// clang-format on

namespace settings_detail {
// Never constant: reaching one of these stops the build, naming the fault.
void KeyNotInTheSettingsTable();
void KeyReadWithAnotherLookup();

consteval bool Same(std::string_view a, std::string_view b) { return a == b; }

consteval const SettingRow& Find(std::string_view section, std::string_view key, Lookup lookup) {
  for (const SettingRow& row : kSettings)
    if (Same(row.section, section) && Same(row.key, key)) {
      if (row.lookup != lookup) KeyReadWithAnotherLookup();
      return row;
    }
  KeyNotInTheSettingsTable();
  return kSettings[0];
}
}  // namespace settings_detail

// A key of the table read with one lookup, checked while compiling:
// PlainKey{"VIDEO", "FONTE"}.
template <Lookup L>
struct SettingKey {
  const SettingRow* row;
  consteval SettingKey(const char* section, const char* key) : row(&settings_detail::Find(section, key, L)) {}
};
using PlainKey = SettingKey<Lookup::kPlain>;
using ExpandedKey = SettingKey<Lookup::kExpanded>;
using BaseKey = SettingKey<Lookup::kBase>;

// The key's name in the file, # or * replaced by fill (the speed, the
// file type).
std::string KeyName(const SettingRow& row, std::string_view fill = "");
// Its default, a # in it replaced by fill.
std::string DefaultOf(const SettingRow& row, std::string_view fill = "");

// A plain key's value: its default when missing.
std::string PlainSetting(PlainKey key, std::string_view fill = "");
// A base key's value in file, as it stands: its default when missing.
std::string BaseSetting(BaseKey key, const std::string& file);

}  // namespace platform
