/*
 * Loads the MBROLA library at run time and looks its entries up by name into one shared table of
 * function pointers. BindMbrola fills a local table first and publishes it only when every lookup
 * succeeds, so callers of Mbr see either null pointers or a full set. It has to succeed before an
 * entry is called, and UnbindMbrola ends the use of those pointers.
 */
#include "zorna/mbrola.h"

#include <string>

namespace zorna {
namespace {

MbrolaEntries entries;
bool bound = false;

// F is deduced from the slot, so the pointer takes the signature declared in MbrolaEntries; a
// wrong declaration there goes unnoticed here.
template <typename F>
bool Resolve(const char* name, F* slot) {
  platform::mbrola::AnyEntry e = platform::mbrola::Export(name);
  *slot = reinterpret_cast<F>(e);
  return e != nullptr;
}

}  // namespace

const MbrolaEntries& Mbr() { return entries; }
bool MbrolaBound() { return bound; }

bool BindMbrola() {
  if (bound) return true;
  if (!platform::mbrola::LoadLibrary(nullptr)) return false;
  MbrolaEntries e;
  bool all = Resolve("init_MBR", &e.init_MBR) && Resolve("init_rename_MBR", &e.init_rename_MBR) &&
             Resolve("write_MBR", &e.write_MBR) && Resolve("flush_MBR", &e.flush_MBR) &&
             Resolve("read_MBR", &e.read_MBR) && Resolve("readtype_MBR", &e.readtype_MBR) &&
             Resolve("close_MBR", &e.close_MBR) && Resolve("reset_MBR", &e.reset_MBR) &&
             Resolve("lastError_MBR", &e.lastError_MBR) && Resolve("lastErrorStr_MBR", &e.lastErrorStr_MBR) &&
             Resolve("setNoError_MBR", &e.setNoError_MBR) && Resolve("getNoError_MBR", &e.getNoError_MBR) &&
             Resolve("setFreq_MBR", &e.setFreq_MBR) && Resolve("getFreq_MBR", &e.getFreq_MBR) &&
             Resolve("setVolumeRatio_MBR", &e.setVolumeRatio_MBR) &&
             Resolve("getVolumeRatio_MBR", &e.getVolumeRatio_MBR) && Resolve("getVersion_MBR", &e.getVersion_MBR) &&
             Resolve("getDatabaseInfo_MBR", &e.getDatabaseInfo_MBR) && Resolve("setParser_MBR", &e.setParser_MBR) &&
             Resolve("init_Phone", &e.init_Phone) && Resolve("reset_Phone", &e.reset_Phone) &&
             Resolve("close_Phone", &e.close_Phone) && Resolve("appendf0_Phone", &e.appendf0_Phone);
  if (!all) {
    platform::mbrola::UnloadLibrary();
    return false;
  }
  entries = e;
  bound = true;
  return true;
}

void UnbindMbrola() {
  if (bound) platform::mbrola::UnloadLibrary();
  // Mbr hands out a reference to this table, so its holders see the nulls at once; a pointer
  // copied out earlier would dangle.
  entries = MbrolaEntries{};
  bound = false;
}

std::string MbrolaErrorText() {
  if (!bound) return {};
  char buf[512];
  entries.lastErrorStr_MBR(buf, sizeof buf);
  return buf;
}

}  // namespace zorna
