// The registry entry through which the MBROLA-based engine finds its voice
// database, written by the voice builder when there is none.
#include "platform/registry.h"
#include "tools/voicebuild.h"
#include "zorna/minireg.h"

namespace voicebuild {

std::string RegisterMbrolaVoice(const std::string& name, const std::string& database) {
  const std::string key = std::string(zorna::kMbrolaDatabasesKey) + name;
  std::string have;
  if (platform::ReadRegistryString(platform::RegistryRoot::kLocalMachine, key + "\\", &have) && !have.empty())
    return "a voz " + name + " do MBROLA já está no registro (" + platform::RegistryFile() + ")";
  std::string db = database.empty() ? platform::FindMbrolaDatabase(name) : database;
  if (db.empty() || !platform::IsMbrolaDatabase(db))
    return "a voz " + name + " do MBROLA não está instalada (pacote mbrola-" + name + "); o registro fica como está";
  if (!platform::WriteRegistryString(platform::RegistryRoot::kLocalMachine, key, "", db))
    return "não consegui escrever " + platform::RegistryFile();
  return "a voz " + name + " do MBROLA (" + db + ") foi posta no registro " + platform::RegistryFile();
}

}  // namespace voicebuild
