// The real audio devices on SDL: with SDL's disk driver, what reaches the
// file is exactly what was queued; with no usable sound device the player
// stays silent and never hangs. Each case runs in a child process, since the
// backend is chosen once per process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/platform.h"
#include "platform/sdl/audio.h"
#include "platform/sound.h"
#include "platform/wave_out.h"
#include "platform/wavhdr.h"
#include "support/run.h"

namespace {

// Exit status of fn in a child process; -1 if it had to be killed.
int InChild(const std::function<int()>& fn, int timeout_s = 30) {
  pid_t pid = fork();
  if (pid == 0) {
    int rc = fn();
    std::fflush(nullptr);
    _exit(rc);
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

bool StartReal() {
  platform::Options o;
  o.want_window = false;
  std::string error;
  return platform::Init(o, &error);
}

void UseDisk(const std::string& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  // Five times real time: fast, and still a real audio thread.
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  // Each device its own file's only writer: closed as soon as it is idle.
  setenv("GARNEL_AUDIO_IDLE_MS", "0", 1);
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The file without the device's silence (8-bit: bytes of 128).
std::vector<uint8_t> Without128(const std::vector<uint8_t>& v) {
  std::vector<uint8_t> out;
  for (uint8_t b : v)
    if (b != 128) out.push_back(b);
  return out;
}

// Samples that never equal the silence of their format.
std::vector<uint8_t> Loud(size_t n, int seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed)) % 251);
    v[i] = b >= 128 ? static_cast<uint8_t>(b + 1) : b;
  }
  return v;
}

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::TempDir("sdl-audio"); }
  std::string dir_;
};

TEST_F(SdlAudio, DiskDeviceWritesTheBlocksInOrderAndReportsEachDone) {
  std::string out = dir_ + "/out.raw", ids = dir_ + "/ids.txt";
  std::vector<std::vector<uint8_t>> blocks = {Loud(1000, 1), Loud(2000, 2), Loud(500, 3)};
  int rc = InChild([&] {
    UseDisk(out);
    if (!StartReal()) return 2;
    platform::WaveOut& d = platform::WaveDevice();
    if (d.Open(-1, {22050, 8, 1}) != 0) return 3;
    std::vector<platform::WaveBlock> h(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      h[i].data = blocks[i].data();
      h[i].length = static_cast<uint32_t>(blocks[i].size());
      h[i].id = static_cast<uint32_t>(i + 1);
      if (d.Prepare(&h[i]) != 0 || d.Write(&h[i]) != 0) return 4;
    }
    std::string seen;
    for (size_t done = 0; done < blocks.size();) {
      platform::Message m;
      if (!platform::PeekMessage(m)) {
        platform::WaitMessage();
        continue;
      }
      if (m.type != platform::MsgType::WaveDone) continue;
      seen += std::to_string(m.wparam) + " ";
      // Each block is given back once it is no longer queued.
      if (d.Unprepare(&h[m.wparam - 1]) != 0) return 5;
      ++done;
    }
    d.Close();
    testsupport::WriteFile(ids, seen);
    return 0;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(testsupport::ReadFile(ids), "1 2 3 ");
  std::vector<uint8_t> want;
  for (const auto& b : blocks) want.insert(want.end(), b.begin(), b.end());
  EXPECT_EQ(Without128(Bytes(testsupport::ReadFile(out))), want);
}

TEST_F(SdlAudio, DiskDeviceSixteenBit) {
  std::string out = dir_ + "/out16.raw";
  std::vector<uint8_t> s = Loud(3000, 5);  // 1500 samples, none of them 0
  int rc = InChild([&] {
    UseDisk(out);
    if (!StartReal()) return 2;
    if (gnwav::WavePlayBlock(s.data(), static_cast<uint32_t>(s.size()), 22050, 16, 1) != 0) return 3;
    while (gnwav::WaveBusy()) platform::WaitMessage();
    return gnwav::WavePlayer().in_flight == 0 ? 0 : 4;
  });
  ASSERT_EQ(rc, 0);
  std::string raw = testsupport::ReadFile(out);
  std::vector<uint8_t> got;
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    if (raw[i] || raw[i + 1]) {
      got.push_back(static_cast<uint8_t>(raw[i]));
      got.push_back(static_cast<uint8_t>(raw[i + 1]));
    }
  EXPECT_EQ(got, s);
}

TEST_F(SdlAudio, PlayerThroughTheDiskDevice) {
  std::string out = dir_ + "/player.raw";
  std::vector<uint8_t> s = Loud(20000, 9);
  int rc = InChild([&] {
    UseDisk(out);
    if (!StartReal()) return 2;
    std::vector<uint8_t> file(44 + s.size());
    platform::WriteWaveHeader(file.data(), static_cast<uint32_t>(s.size()), 44100);
    std::copy(s.begin(), s.end(), file.begin() + 44);
    std::string path = dir_ + "/p.wav";
    testsupport::WriteFile(path, std::string(file.begin(), file.end()));
    auto t0 = std::chrono::steady_clock::now();
    if (gnwav::WavePlayFile(path) != 0) return 3;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // 20000 samples at 44100 Hz take 454 ms at real speed; the disk driver
    // runs at five times that.
    if (ms < 454 / 5 * 0.8) return 4;
    if (gnwav::WavePlayer().in_flight != 0 || gnwav::WavePlayer().open) return 5;
    return 0;
  });
  ASSERT_EQ(rc, 0);
  // Pieces of 8192, 8192 and 3616 bytes; the last sample of the short one is
  // silence.
  std::vector<uint8_t> want(s.begin(), s.end() - 1);
  EXPECT_EQ(Without128(Bytes(testsupport::ReadFile(out))), want);
}

TEST_F(SdlAudio, DeviceChosenByNameOpensAndPlays) {
  std::string out = dir_ + "/named.raw";
  std::vector<uint8_t> s = Loud(3000, 5);
  int rc = InChild([&] {
    UseDisk(out);
    if (!StartReal()) return 2;
    std::vector<std::string> list;
    gnwav::WaveDeviceList(list);
    if (list.empty()) return 0;  // this driver names no device
    int32_t id = -1;
    if (!gnwav::WaveFindDevice(list[0], &id) || id != 0) return 3;
    gnwav::WavePlayer().device_id = id;
    if (gnwav::WavePlayBlock(s.data(), static_cast<uint32_t>(s.size()), 11025, 8, 1) != 0) return 4;
    while (gnwav::WaveBusy()) platform::WaitMessage();
    return 0;
  });
  ASSERT_EQ(rc, 0);
  std::string raw = testsupport::ReadFile(out);
  if (!raw.empty()) {
    EXPECT_EQ(Without128(Bytes(raw)), std::vector<uint8_t>(s.begin(), s.end() - 1));
  }
}

TEST_F(SdlAudio, KeyCutsTheRealDevice) {
  std::string out = dir_ + "/cut.raw";
  std::vector<uint8_t> s = Loud(44100 * 4, 4);  // 4 s of sound, 0.8 s on the disk driver
  int rc = InChild([&] {
    UseDisk(out);
    if (!StartReal()) return 2;
    if (gnwav::WavePlayBlock(s.data(), static_cast<uint32_t>(s.size()), 44100, 8, 1) != 0) return 3;
    gncrt::QueueKey('x');
    auto t0 = std::chrono::steady_clock::now();
    while (gnwav::WaveBusy()) platform::WaitMessage();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return ms < 500 && !gnwav::WavePlayer().open ? 0 : 4;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_LT(Without128(Bytes(testsupport::ReadFile(out))).size(), s.size() / 2);
}

// A block is given back one buffer before its end, so that the next one
// follows it at once; a stop right then drops that end too, and the sound
// stops where it was.
TEST_F(SdlAudio, AStopInASoundsLastBufferCutsItsEnd) {
  std::string out = dir_ + "/end.raw";
  std::vector<uint8_t> s = Loud(4 * 256 + 100, 6);  // four buffers of 256 and 100 bytes
  int rc = InChild([&] {
    UseDisk(out);
    setenv("SDL_DISKAUDIODELAY", "100", 1);     // a buffer's time, long enough to stop within it
    setenv("GARNEL_AUDIO_IDLE_MS", "5000", 1);  // the device stays open while the end would play
    if (!StartReal()) return 2;
    if (gnwav::WavePlayBlock(s.data(), static_cast<uint32_t>(s.size()), 11025, 8, 1) != 0) return 3;
    while (gnwav::WavePlayer().in_flight > 0) {
      platform::WaitMessage();
      gncrt::PumpMessages();
    }
    gnwav::WaveStop();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    platform::sdl::ShutdownWaveOut();
    return gnwav::WavePlayer().open ? 4 : 0;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(Without128(Bytes(testsupport::ReadFile(out))), std::vector<uint8_t>(s.begin(), s.begin() + 4 * 256));
}

TEST_F(SdlAudio, SimpleSoundLoopsItsImageAndBeeps) {
  std::string out = dir_ + "/loop.raw";
  std::vector<uint8_t> pattern = Loud(50, 7);
  int rc = InChild([&] {
    UseDisk(out);
    if (!StartReal()) return 2;
    std::vector<uint8_t> image(44 + pattern.size());
    platform::WriteWaveHeader(image.data(), static_cast<uint32_t>(pattern.size()));
    std::copy(pattern.begin(), pattern.end(), image.begin() + 44);
    platform::Sound().PlayLoop(image.data(), image.size());
    usleep(100 * 1000);
    platform::Sound().StopLoop();
    usleep(50 * 1000);
    return 0;
  });
  ASSERT_EQ(rc, 0);
  std::vector<uint8_t> got = Without128(Bytes(testsupport::ReadFile(out)));
  ASSERT_GT(got.size(), 3 * pattern.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], pattern[i % pattern.size()]) << i;

  std::string beep = dir_ + "/beep.raw";
  rc = InChild([&] {
    UseDisk(beep);
    if (!StartReal()) return 2;
    platform::Sound().Beep();
    usleep(100 * 1000);
    return 0;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_GT(Without128(Bytes(testsupport::ReadFile(beep))).size(), 300u);
}

TEST_F(SdlAudio, NoUsableSoundDeviceIsSilentAndNeverHangs) {
  struct Row {
    const char* driver;
    const char* device;
  };
  for (const Row& r : std::vector<Row>{{"alsa", "nenhum_dispositivo"}, {"nenhum_driver", nullptr}}) {
    std::string path = dir_ + "/q.wav";
    std::vector<uint8_t> file(44 + 2205, 100);
    platform::WriteWaveHeader(file.data(), 2205);
    testsupport::WriteFile(path, std::string(file.begin(), file.end()));
    int rc = InChild(
        [&] {
          setenv("SDL_AUDIODRIVER", r.driver, 1);
          if (r.device) setenv("AUDIODEV", r.device, 1);
          if (!StartReal()) return 2;
          if (gnwav::WavePlayFile(path) != 0) return 3;
          std::vector<uint8_t> s(300, 1);
          gnwav::WavePlayBlock(s.data(), 300, 11025, 8, 1);
          while (gnwav::WaveBusy()) platform::WaitMessage();
          platform::Sound().Beep();
          std::vector<std::string> list;
          gnwav::WaveDeviceList(list);
          return 0;
        },
        20);
    EXPECT_EQ(rc, 0) << r.driver;
  }
}

}  // namespace
