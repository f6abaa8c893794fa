// Stand-in until the wave player lands: every call is traced and silent.
#include "audio/gnwav.h"

#include "console/GnCrt.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"

namespace gnwav {

bool StopOnKey = true;
bool FastRate = false;
bool CutSpeech = false;

namespace {
std::string ClipName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash != std::string::npos && slash >= 6) {
    size_t prev = path.find_last_of("/\\", slash - 1);
    std::string dir = path.substr(prev == std::string::npos ? 0 : prev + 1,
                                  slash - (prev == std::string::npos ? 0 : prev + 1));
    if (dir == "rapido") return "rapido/" + name;
  }
  return name;
}
}  // namespace

int32_t WavePlayFile(const std::string& path) {
  platform::TraceLine("clip " + ClipName(path));
  return -1;
}

void WaveQueueImage(const uint8_t* image) {
  platform::TraceLine("image " + std::to_string(platform::ReadLe32(image + 24)) + " " +
                      std::to_string(platform::ReadLe16(image + 34)) + " " +
                      std::to_string(platform::ReadLe16(image + 22)) + " " +
                      std::to_string(platform::ReadLe32(image + 40)));
}

int32_t WavePlayBlock(const uint8_t*, uint32_t, uint32_t, uint16_t, uint16_t) { return 0; }

bool WaveBusy() {
  gncrt::PumpMessages();
  return false;
}

void WaveStop() {}

void WaveDeviceList(std::vector<std::string>& list) { list.clear(); }
bool WaveFindDevice(const std::string&, int32_t*) { return false; }

}  // namespace gnwav
