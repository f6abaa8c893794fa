/*
 * Turns a settings row into a profile lookup, with fill completing the key and default and the
 * row's length bounding the value.
 */
#include "platform/settings.h"

#include "platform/profile.h"

namespace platform {
namespace {

constexpr const char* kFile = "GARNEL.INI";

std::string Filled(std::string text, std::string_view fill) {
  // Only the first mark is replaced: DIFONES# with fill 3 gives DIFONES3.
  size_t at = text.find_first_of("#*");
  if (at != std::string::npos) text.replace(at, 1, fill);
  return text;
}

}  // namespace

std::string KeyName(const SettingRow& row, std::string_view fill) { return Filled(row.key, fill); }

std::string DefaultOf(const SettingRow& row, std::string_view fill) {
  std::string def = row.def;
  // Unlike in key names, a * stays literal here.
  size_t at = def.find('#');
  if (at != std::string::npos) def.replace(at, 1, fill);
  return def;
}

std::string PlainSetting(PlainKey key, std::string_view fill) {
  const SettingRow& r = *key.row;
  return GetPrivateProfileString(r.section, KeyName(r, fill), DefaultOf(r, fill), kFile,
                                 static_cast<size_t>(r.length) + 1);
}

std::string BaseSetting(BaseKey key, const std::string& file) {
  const SettingRow& r = *key.row;
  // The key goes in unfilled; the extra 1 leaves room for the terminating null.
  return GetPrivateProfileString(r.section, r.key, r.def, file, static_cast<size_t>(r.length) + 1);
}

}  // namespace platform
