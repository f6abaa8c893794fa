// The registry entry through which the MBROLA-based engine finds its voice
// database, written by the voice builder into the data root it fills.
#include "platform/cp1252.h"
#include "platform/registry.h"
#include "tools/voicebuild.h"
#include "zorna/minireg.h"

namespace voicebuild {

std::string RegisterMbrolaVoice(const std::string& root, const std::string& name, const std::string& database) {
  const std::string key = std::string(zorna::kMbrolaDatabasesKey) + name;
  const std::string file = platform::Utf8ToCp1252(root) + "/garnel.reg";
  const std::string shown = root + "/garnel.reg";
  std::string have;
  if (platform::ReadRegistryStringFrom(file, platform::RegistryRoot::kLocalMachine, key + "\\", &have) &&
      !have.empty())
    return "a voz " + name + " do MBROLA já está no registro (" + shown + ")";
  std::string db = database.empty() ? platform::FindMbrolaDatabase(name) : database;
  if (db.empty() || !platform::IsMbrolaDatabase(db))
    return "a voz " + name + " do MBROLA não está instalada (pacote mbrola-" + name + "); o registro fica como está";
  if (!platform::WriteRegistryString(platform::RegistryRoot::kLocalMachine, key, "", db, file))
    return "não consegui escrever " + shown;
  return "a voz " + name + " do MBROLA (" + db + ") foi posta no registro " + shown;
}

}  // namespace voicebuild
