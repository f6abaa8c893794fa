// The settings table against what users read: every key of the shipped
// GARNEL.INI is a row of the table and every row is documented there, and
// the READMEs list exactly the table's keys.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/settings.h"
#include "speech/clips.h"
#include "support/run.h"

namespace {

using Keys = std::map<std::string, std::set<std::string>>;  // section -> keys

// Reads the shipped files from the source tree, one level above the data folder, and reduces them
// to sets of keys by section. IniKeys supplies the keys of GARNEL.INI and Matches pairs them with
// table rows, once from file to table and once from table to file. The READMEs are compared as
// whole sets, and the last test checks the table's own rows.
std::string Source(const std::string& relative) { return std::string(GARNEL_SOURCE_DATA) + "/../" + relative; }

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The keys data/GARNEL.INI sets or shows in a comment (";PROG.TXT=gedit").
Keys IniKeys() {
  Keys keys;
  std::istringstream in(ReadAll(Source("data/GARNEL.INI")));
  std::string line, section;
  std::smatch m;
  while (std::getline(in, line)) {
    // The whole line has to match, so prose comments are passed over: a key may follow the
    // semicolon directly, but not after a blank. The section found here holds for the lines below
    // it until the next header.
    if (std::regex_match(line, m, std::regex(R"(\[([A-Z0-9]+)\]\s*)")))
      section = m[1];
    else if (std::regex_match(line, m, std::regex(R"(;?([A-Z][A-Z0-9_.]*)=.*)")))
      keys[section].insert(m[1]);
  }
  return keys;
}

// Whether a key of the file is the row's: the same, or its speed or type.
bool Matches(const platform::SettingRow& row, const std::string& section, const std::string& key) {
  std::string name = row.key;
  if (section != row.section) return false;
  // A final # stands for one speed digit from 1 to 5 and a final * for any ending. A row CORTEFON#
  // would match CORTEFON3, but neither CORTEFON6 nor CORTEFON. The row's key must not be empty, as
  // back() needs a character.
  char last = name.back();
  if (last != '#' && last != '*') return key == name;
  name.pop_back();
  // At least one character must follow the prefix, so the bare prefix is no match.
  if (key.size() <= name.size() || key.compare(0, name.size(), name) != 0) return false;
  return last == '*' || (key.size() == name.size() + 1 && key.back() >= '1' && key.back() <= '5');
}

TEST(SettingsTable, EveryKeyOfTheShippedFileIsARow) {
  for (const auto& [section, keys] : IniKeys())
    for (const std::string& key : keys) {
      bool known = false;
      for (const platform::SettingRow& row : platform::kSettings) known = known || Matches(row, section, key);
      EXPECT_TRUE(known) << "[" << section << "] " << key << " of data/GARNEL.INI is not in platform/settings.h";
    }
}

TEST(SettingsTable, EveryRowIsDocumentedInTheShippedFile) {
  Keys ini = IniKeys();
  for (const platform::SettingRow& row : platform::kSettings) {
    // For a section the file lacks, the brackets add an empty set, so its rows fail the checks
    // below in the ordinary way.
    const std::set<std::string>& keys = ini[row.section];
    std::string name = row.key;
    if (name.back() == '#') {
      // All five speeds must be there; for the other rows one matching key is enough.
      for (char speed = '1'; speed <= '5'; ++speed)
        EXPECT_EQ(keys.count(platform::KeyName(row, std::string(1, speed))), 1u)
            << "[" << row.section << "] " << name << ": speed " << speed << " missing from data/GARNEL.INI";
    } else {
      int found = 0;
      for (const std::string& key : keys) found += Matches(row, row.section, key);
      EXPECT_GT(found, 0) << "[" << row.section << "] " << name << " is not in data/GARNEL.INI";
    }
  }
}

TEST(SettingsTable, TheReadmesListExactlyItsKeys) {
  Keys table;
  for (const platform::SettingRow& row : platform::kSettings) {
    std::string name = row.key;
    // The READMEs write the speed digit as n, so CORTEFON# is listed as CORTEFONn; a final * is
    // kept.
    if (name.back() == '#') name.back() = 'n';
    table[row.section].insert(name);
  }
  for (const char* readme : {"README.md", "README.en.md"}) {
    Keys listed;
    std::istringstream in(ReadAll(Source(readme)));
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_match(line, m, std::regex(R"(\| `\[([A-Z0-9]+)\]` \| (.*) \|)"))) continue;
      // Copied to a string of its own because the iterator below keeps pointing into it.
      std::string section = m[1], rest = m[2];
      static const std::regex quoted("`([^`]+)`");
      for (std::sregex_iterator k(rest.begin(), rest.end(), quoted), end; k != end; ++k)
        listed[section].insert((*k)[1]);
    }
    // Equality works both ways: a key missing from the README fails, and so does one the table
    // lacks.
    EXPECT_EQ(listed, table) << readme << "'s list of keys (A configuração / The configuration)";
  }
}

TEST(SettingsTable, RowsAreWhole) {
  std::set<std::string> modules;
  std::istringstream layers(ReadAll(Source("src/layers.txt")));
  for (std::string word; layers >> word;)
    if (word[0] != '#') modules.insert(word);
  std::set<std::pair<std::string, std::string>> seen;
  for (const platform::SettingRow& row : platform::kSettings) {
    std::string what = std::string("[") + row.section + "] " + row.key;
    // The second member is false when the pair is already in the set; the same key in another
    // section is allowed.
    EXPECT_TRUE(seen.insert({row.section, row.key}).second) << what << " twice";
    EXPECT_EQ(modules.count(row.module), 1u) << what << ": " << row.module << " is no module";
    EXPECT_GT(row.length, 0) << what;
    // A row whose lo is above its hi has no range to check. An empty default is left out because
    // stoll throws on it.
    if (row.lo <= row.hi && *row.def) {
      long long def = std::stoll(row.def);
      EXPECT_TRUE(def >= row.lo && def <= row.hi) << what << ": the default is outside the range";
    }
  }
  // The folders' defaults are the installation's folders.
  EXPECT_EQ(platform::DefaultOf(*platform::PlainKey{"TRADUTOR", "DIRLETRAS"}.row),
            gnwin::DefaultFolder(gnwin::kLettersFolder));
  // The folder is given both by the row and by DefaultFolder, so changing only one of them fails
  // here.
  EXPECT_EQ(platform::DefaultOf(*platform::PlainKey{"TRADUTOR", "DIRDIFONES"}.row),
            gnwin::DefaultFolder(gnwin::kDiphoneFolder));
}

}  // namespace
