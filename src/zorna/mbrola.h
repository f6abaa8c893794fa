// The MBROLA synthesizer library, bound at run time by the names of its 23
// entries. Only eight are called by the engine (init, reset, write, flush,
// read, close and the two error calls, with setNoError after init).
#pragma once
#include "platform/mbrola/mbrola_child.h"

namespace zorna {

using MbrolaPhone = platform::mbrola::Phone;
using MbrolaParser = platform::mbrola::Parser;
using MbrolaAudioType = platform::mbrola::AudioType;

struct MbrolaEntries {
  int (*init_MBR)(const char* dbase_name) = nullptr;
  int (*init_rename_MBR)(const char* dbase_name, const char* rename, const char* clone) = nullptr;
  int (*write_MBR)(const char* lines) = nullptr;
  int (*flush_MBR)() = nullptr;
  int (*read_MBR)(short* buffer, int wanted) = nullptr;
  int (*readtype_MBR)(void* buffer, int wanted, MbrolaAudioType type) = nullptr;
  void (*close_MBR)() = nullptr;
  int (*reset_MBR)() = nullptr;
  int (*lastError_MBR)() = nullptr;
  int (*lastErrorStr_MBR)(char* buffer, int size) = nullptr;
  void (*setNoError_MBR)(int no_error) = nullptr;
  int (*getNoError_MBR)() = nullptr;
  void (*setFreq_MBR)(int freq) = nullptr;
  int (*getFreq_MBR)() = nullptr;
  void (*setVolumeRatio_MBR)(float volume) = nullptr;
  float (*getVolumeRatio_MBR)() = nullptr;
  void (*getVersion_MBR)(char* buffer, int size) = nullptr;
  int (*getDatabaseInfo_MBR)(char* buffer, int size, int index) = nullptr;
  void (*setParser_MBR)(MbrolaParser* parser) = nullptr;
  MbrolaPhone* (*init_Phone)(const char* name, float length) = nullptr;
  void (*reset_Phone)(MbrolaPhone* phone) = nullptr;
  void (*close_Phone)(MbrolaPhone* phone) = nullptr;
  void (*appendf0_Phone)(MbrolaPhone* phone, float position, float f0) = nullptr;
};

// The bound entries; all null while the library is not loaded.
const MbrolaEntries& Mbr();
bool MbrolaBound();

// Loads the library and resolves the 23 names; false (nothing kept) when
// the library is missing or lacks one of them.
bool BindMbrola();
void UnbindMbrola();

// The text of the synthesizer's last error (empty when none).
std::string MbrolaErrorText();

}  // namespace zorna
