// The wave player on the capture device: what reaches the device, in what
// blocks, in what format, and when (virtual time).
#include <sys/stat.h>

#include <chrono>

#include "audio/fixture.h"
#include "support/fifo.h"

namespace {

using audiotest::CaptureEvent;
using audiotest::Ramp;
using audiotest::Wav;
using audiotest::WavSpec;

class Player : public audiotest::Headless {};

// What a block of m samples looks like on an 8-bit mono device.
std::vector<uint8_t> AsQueued(std::vector<uint8_t> s) {
  // The length before padding, which must be at least 1: it marks the last real sample even after
  // the block has grown.
  size_t m = s.size();
  if (m < 256) s.resize(256, 128);
  // 100 samples give 99 as they were, one of silence and 156 of padding. A full block of 8192 is
  // left alone, so that long sounds join without a dip.
  if (m != 8192) s[m - 1] = 128;
  return s;
}

// Copies n bytes from the given offset; the whole range must lie inside v.
std::vector<uint8_t> Part(const std::vector<uint8_t>& v, size_t from, size_t n) {
  return {v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n)};
}

// A first block of 8192 would leave 108 bytes, fewer than the shortest block of 256. The first
// therefore gives up 256 bytes: 7936, then 364.
TEST_F(Player, DataOf8300BytesIsPlayedAs7936And364) {
  std::vector<uint8_t> s = Ramp(8300, 1);
  EXPECT_EQ(gnwav::WavePlayFile(Put("a.wav", Wav(s))), 0);
  ASSERT_EQ(Lengths(), (std::vector<size_t>{7936, 364}));
  EXPECT_EQ(Writes()[0].bytes, AsQueued(Part(s, 0, 7936)));
  EXPECT_EQ(Writes()[1].bytes, AsQueued(Part(s, 7936, 364)));
  // It returns when the sound has ended: 8300 / 11025 s, rounded up.
  EXPECT_EQ(Elapsed(), 753u);
  EXPECT_EQ(gnwav::WavePlayer().in_flight, 0);
  EXPECT_FALSE(gnwav::WavePlayer().open);
}

TEST_F(Player, PieceSizesByDataSize) {
  struct Row {
    size_t size;
    std::vector<size_t> pieces;
  };
  // The rows stand on both sides of the limit. 8447 would leave 255, one too few, so it splits as
  // 7936 and 511; 8448 leaves exactly 256 and keeps its full first block. 20000 leaves 3616, so
  // nothing moves.
  for (const Row& r : std::vector<Row>{{100, {256}},
                                       {8192, {8192}},
                                       {8193, {7936, 257}},
                                       {8447, {7936, 511}},
                                       {8448, {8192, 256}},
                                       {20000, {8192, 8192, 3616}}}) {
    // The capture keeps adding up writes, so it is emptied for each row; otherwise the lengths of
    // earlier rows would be counted too.
    platform::headless::ClearCapture();
    EXPECT_EQ(gnwav::WavePlayFile(Put("p.wav", Wav(Ramp(r.size)))), 0);
    EXPECT_EQ(Lengths(), r.pieces) << r.size << " bytes";
  }
}

TEST_F(Player, ImageOf100SamplesIsOneBlockOf256) {
  std::vector<uint8_t> s(100, 7);
  std::vector<uint8_t> image(44 + 100);
  platform::WriteWaveHeader(image.data(), 100);
  std::copy(s.begin(), s.end(), image.begin() + 44);
  // The call takes no length: the size, format and place of the samples all come from the image's
  // own header.
  gnwav::WaveQueueImage(image.data());
  ASSERT_EQ(Writes().size(), 1u);
  std::vector<uint8_t> want(99, 7);
  want.resize(256, 128);  // the last sample, then 156 bytes of silence
  EXPECT_EQ(Writes()[0].bytes, want);
  EXPECT_EQ(Elapsed(), 0u);  // queued, not waited for
  EXPECT_EQ(Trace(), (std::vector<std::string>{"image 11025 8 1 100"}));
  EXPECT_TRUE(gnwav::WaveBusy());
}

TEST_F(Player, SameFormatKeepsTheDeviceOpenAnotherRateWaitsAndReopens) {
  std::vector<uint8_t> a(44 + 2205), b(44 + 2205), c(44 + 3200);
  platform::WriteWaveHeader(a.data(), 2205);
  platform::WriteWaveHeader(b.data(), 2205);
  platform::WriteWaveHeader(c.data(), 3200, 16000);
  gnwav::WaveQueueImage(a.data());
  gnwav::WaveQueueImage(b.data());
  EXPECT_EQ(Opens().size(), 1u);
  // The device cannot change its rate while blocks are in it, so this call itself waits out the
  // 400 ms of the first two images, then closes and opens again.
  gnwav::WaveQueueImage(c.data());
  while (gnwav::WaveBusy()) platform::WaitMessage();
  auto opens = Opens();
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].format.rate, 11025u);
  EXPECT_EQ(opens[1].format.rate, 16000u);
  // 2 x 200 ms at 11025 Hz before the device reopens, then 200 ms more.
  EXPECT_EQ(opens[1].at_ms - t0_, 400u);
  // One close for the change of rate and one when the last sound has ended; the second image, of
  // the same format as the first, caused none.
  EXPECT_EQ(Events(CaptureEvent::Close).size(), 2u);
  EXPECT_EQ(Elapsed(), 600u);
}

TEST_F(Player, CutSpeechPrefersTheRapidoRecordingAndPlaysItWhole) {
  std::vector<uint8_t> slow(3000, 150), fast(1500);
  // A peak every 100 samples, the kind of sound that gets shortened when no rapido recording
  // exists. All 1500 samples arriving shows that the rapido recording is not shortened again.
  for (size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<uint8_t>(i % 100 == 0 ? 220 : 140);
  std::string path = Put("letras/_52.wav", Wav(slow));
  Put("letras/rapido/_52.wav", Wav(fast));
  gnwav::SetPlayback({.cut_speech = true});
  EXPECT_EQ(gnwav::WavePlayFile(path), 0);
  EXPECT_TRUE(gnwav::Playing().cut_speech);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].bytes, AsQueued(fast));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"clip rapido/_52.wav"}));
}

TEST_F(Player, CutSpeechWithoutRapidoDropsPeriods) {
  std::vector<uint8_t> s(1000, 128);
  for (size_t i = 0; i < s.size(); i += 100) s[i] = 200;
  std::string path = Put("letras/_53.wav", Wav(s));
  // The rapido folder exists but lacks this recording, so the choice has to depend on the file and
  // not on the folder. It comes after Put because mkdir makes only the last folder of a path.
  mkdir(Path("letras/rapido").c_str(), 0755);
  gnwav::SetPlayback({.cut_speech = true});
  EXPECT_EQ(gnwav::WavePlayFile(path), 0);
  std::vector<uint8_t> cut = s;
  // The expected block comes from the shortening function itself; the fixed 700 below makes sure
  // that it really dropped something from the 1000 samples.
  cut.resize(gnwav::ShortenPeriods(cut.data(), 1000, 8, 11025));
  ASSERT_EQ(cut.size(), 700u);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].bytes, AsQueued(cut));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"clip _53.wav"}));
  // Stereo is never shortened.
  platform::headless::ClearCapture();
  WavSpec st;
  st.channels = 2;
  EXPECT_EQ(gnwav::WavePlayFile(Put("letras/st.wav", Wav(s, st))), 0);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].bytes, s);
}

TEST_F(Player, SixteenBitMonoShortenedPlaysOnAnEightBitDevice) {
  std::vector<uint8_t> s;
  for (int i = 0; i < 1000; ++i) {
    s.push_back(0);
    // The low byte comes first, so the peak is 0x4800. Its high byte, 0x48 or 72, moved up by 128
    // gives 200 in 8 bits, and 0 gives 128.
    s.push_back(i % 100 == 0 ? 0x48 : 0x00);  // 200 and 128 after conversion
  }
  WavSpec spec;
  spec.bits = 16;
  gnwav::SetPlayback({.cut_speech = true});
  EXPECT_EQ(gnwav::WavePlayFile(Put("w16.wav", Wav(s, spec))), 0);
  ASSERT_EQ(Opens().size(), 1u);
  EXPECT_EQ(Opens()[0].format.bits, 8);
  ASSERT_EQ(Writes().size(), 1u);
  // 1000 samples of two bytes were shortened to 700 and are now one byte each.
  EXPECT_EQ(Writes()[0].bytes.size(), 700u);
  EXPECT_EQ(Writes()[0].bytes[200], 200);
}

TEST_F(Player, FastRatePlays11025HzAt16537Hz) {
  gnwav::SetPlayback({.fast_rate = true});
  EXPECT_EQ(gnwav::WavePlayFile(Put("f.wav", Wav(Ramp(16537)))), 0);
  ASSERT_EQ(Opens().size(), 1u);
  EXPECT_EQ(Opens()[0].format.rate, 16537u);
  // The clip has 16537 samples, so at the raised rate it lasts exactly one second.
  EXPECT_EQ(Elapsed(), 1000u);
}

TEST_F(Player, FastRateAndCutSpeechShortenAtTheRaisedRate) {
  // 16537 Hz is not 11025 Hz: the wide windows apply.
  std::vector<uint8_t> s(3000, 128);
  for (size_t i = 0; i < s.size(); i += 100) s[i] = 200;
  gnwav::SetPlayback({.fast_rate = true, .cut_speech = true});
  EXPECT_EQ(gnwav::WavePlayFile(Put("fc.wav", Wav(s))), 0);
  std::vector<uint8_t> wide = s, narrow = s;
  wide.resize(gnwav::ShortenPeriods(wide.data(), 3000, 8, 16537));
  narrow.resize(gnwav::ShortenPeriods(narrow.data(), 3000, 8, 11025));
  // Were both results of the same length, the comparison below could not tell which rate the
  // player had used for shortening.
  ASSERT_NE(wide.size(), narrow.size());
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].bytes, AsQueued(wide));
}

TEST_F(Player, ImagesAreReadByTheirChunks) {
  // A format chunk of 18 bytes and a chunk before the data.
  WavSpec spec;
  spec.fmt_size = 18;
  spec.rate = 16000;
  spec.before_data = audiotest::Chunk("fact", "abcd");
  std::vector<uint8_t> s = Ramp(300, 5);
  std::string image = Wav(s, spec);
  gnwav::WaveQueueImage(reinterpret_cast<const uint8_t*>(image.data()));
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].bytes, AsQueued(s));
  EXPECT_EQ(Opens()[0].format.rate, 16000u);
  // Not an image: nothing is queued or traced.
  std::string junk(64, 'x');
  gnwav::WaveQueueImage(reinterpret_cast<const uint8_t*>(junk.data()));
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"image 16000 8 1 300"}));
}

// A waiting key is no error: the result is 0 and the clip is traced, but the device is never
// opened, no time passes and the key is left for the caller.
TEST_F(Player, KeyWaitingBeforePlayFilePlaysNothingAndStaysQueued) {
  gncrt::QueueKey('k');
  EXPECT_EQ(gnwav::WavePlayFile(Put("k.wav", Wav(Ramp(5000)))), 0);
  EXPECT_TRUE(Opens().empty());
  EXPECT_EQ(Elapsed(), 0u);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"clip k.wav"}));
  ASSERT_TRUE(gncrt::KeyPressed());
  EXPECT_EQ(gncrt::ReadKey(), 'k');
}

// The first block ends at 743 ms, so the cut falls in the second. The reset throws away what was
// queued, the call returns at that moment, and the player must be left closed with no block in
// flight.
TEST_F(Player, KeyInTheMiddleOfALongClipCutsIt) {
  // 5 s of sound; the key comes at 1 s, inside the second block.
  KeyAt(1000, 'q');
  EXPECT_EQ(gnwav::WavePlayFile(Put("long.wav", Wav(Ramp(55125)))), 0);
  EXPECT_EQ(Elapsed(), 1000u);
  ASSERT_EQ(Events(CaptureEvent::Reset).size(), 1u);
  EXPECT_EQ(Events(CaptureEvent::Reset)[0].at_ms - t0_, 1000u);
  EXPECT_FALSE(gnwav::WavePlayer().open);
  EXPECT_EQ(gnwav::WavePlayer().in_flight, 0);
  ASSERT_TRUE(gncrt::KeyPressed());
  EXPECT_EQ(gncrt::ReadKey(), 'q');
}

// The sixteen blocks fill the queue, and the first lasts 743 ms, so the call is still waiting for
// room when the key comes at 100 ms. The other fourteen are never written, and the result is still
// 0.
TEST_F(Player, KeyWhileTheQueueIsFullStopsQueueing) {
  // 30 blocks of data: 16 go out at once, the key at 100 ms stops the rest.
  KeyAt(100);
  std::vector<uint8_t> s = Ramp(30 * 8192);
  EXPECT_EQ(gnwav::WavePlayBlock(s.data(), static_cast<uint32_t>(s.size()), 11025, 8, 1), 0);
  EXPECT_EQ(Writes().size(), 16u);
  EXPECT_EQ(Elapsed(), 100u);
  EXPECT_FALSE(gnwav::WavePlayer().open);
}

TEST_F(Player, MoreThanSixteenBlocksWaitForRoomAndKeepTheirOrder) {
  std::vector<uint8_t> s = Ramp(20 * 8192);
  EXPECT_EQ(gnwav::WavePlayBlock(s.data(), static_cast<uint32_t>(s.size()), 11025, 8, 1), 0);
  while (gnwav::WaveBusy()) platform::WaitMessage();
  auto w = Writes();
  ASSERT_EQ(w.size(), 20u);
  for (size_t i = 0; i < w.size(); ++i) {
    // Compared with the plain samples, since full blocks are not touched at their end.
    EXPECT_EQ(w[i].bytes, Part(s, i * 8192, 8192)) << "block " << i;
    // Sixteen blocks are used in turn: the seventeenth piece goes into block 1 again, which is
    // free first because blocks end in the order they were queued.
    EXPECT_EQ(w[i].block_id, i % 16 + 1) << "block " << i;
  }
  // Played back to back: the sound lasts exactly its length.
  EXPECT_EQ(w.back().end_ms - w.front().start_ms, (20u * 8192 * 1000 + 11024) / 11025);
}

TEST_F(Player, ChunkIdsInOtherLetterCasesAreAccepted) {
  WavSpec spec;
  spec.riff = "riff";
  spec.fmt = "FmT ";
  spec.data_id = "DATA";
  EXPECT_EQ(gnwav::WavePlayFile(Put("c.wav", Wav(Ramp(300), spec))), 0);
  EXPECT_EQ(Lengths(), (std::vector<size_t>{300}));
}

TEST_F(Player, OddSizedChunkBeforeDataIsSkippedWithoutPad) {
  WavSpec spec;
  spec.before_data = audiotest::Chunk("LIST", "abc") + audiotest::Chunk("fact", std::string(4, '\1'));
  std::vector<uint8_t> s = Ramp(300, 9);
  EXPECT_EQ(gnwav::WavePlayFile(Put("o.wav", Wav(s, spec))), 0);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].bytes, AsQueued(s));
}

// One file has a format chunk of 20000 bytes, the other a chunk of 30000 to skip. Reading either
// in pieces must stop exactly at its end, or the data chunk behind it would not be found.
TEST_F(Player, ChunksLargerThanTheFileBufferAreReadInPieces) {
  std::vector<uint8_t> s = Ramp(300, 3);
  WavSpec big_fmt;
  big_fmt.fmt_size = 20000;
  EXPECT_EQ(gnwav::WavePlayFile(Put("bf.wav", Wav(s, big_fmt))), 0);
  WavSpec big_skip;
  big_skip.before_data = audiotest::Chunk("junk", std::string(30000, 'j'));
  EXPECT_EQ(gnwav::WavePlayFile(Put("bs.wav", Wav(s, big_skip))), 0);
  auto w = Writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].bytes, AsQueued(s));
  EXPECT_EQ(w[1].bytes, AsQueued(s));
}

TEST_F(Player, FilesThatCannotBePlayed) {
  struct Row {
    std::string name, content;
    int32_t result;
  };
  // A sound file of 300 samples from which the damaged rows are cut: bytes 0 to 11 are the RIFF
  // header and the format chunk starts at 12, so 30 bytes end inside it.
  std::string good = Wav(Ramp(300));
  WavSpec no_data;
  no_data.data_id = "dat?";
  WavSpec tiny_fmt;
  tiny_fmt.fmt_size = 14;
  // A file whose structure cannot be read gives -1. One with a sound structure gives 0, even when
  // its data is empty or ends early; empty data writes no block at all.
  std::vector<Row> rows = {
      {"missing", "", -1},
      {"text", "RIFX this is not a wave file", -1},
      {"short", good.substr(0, 10), -1},
      {"nofmt", good.substr(0, 12) + "fmx " + good.substr(16), -1},
      {"nodata", Wav(Ramp(300), no_data), -1},
      {"cutfmt", good.substr(0, 30), -1},
      {"tinyfmt", Wav(Ramp(300), tiny_fmt), -1},
      {"empty", Wav({}), 0},
      {"datacut", good.substr(0, 44 + 100), 0},  // plays what there is
  };
  for (const Row& r : rows) {
    // The "missing" row is never written to disk, so its path leads to no file.
    std::string path = r.name == "missing" ? Path("nowhere.wav") : Put(r.name + ".wav", r.content);
    EXPECT_EQ(gnwav::WavePlayFile(path), r.result) << r.name;
  }
  EXPECT_EQ(Lengths(), (std::vector<size_t>{256}));  // only "datacut" played: 100 bytes as 256
}

// A folder or a FIFO named as a clip is a clip that cannot be read, at once.
TEST_F(Player, FolderOrFifoInPlaceOfAClip) {
  mkdir(Path("pasta.wav").c_str(), 0755);
  testsupport::MakeFifo(Path("fifo.wav"));
  for (const char* name : {"pasta.wav", "fifo.wav"}) {
    // The real clock, because a call stuck on the FIFO, which has no writer, would not move the
    // virtual one.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(gnwav::WavePlayFile(Path(name)), -1) << name;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << name;
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(Player, ShortBlocksOfOtherFormatsArePaddedWithSilence) {
  struct Row {
    uint16_t bits, channels;
    uint8_t silence;
  };
  // Silence is 128 in 8 bits and 0 in 16 bits, whatever the number of channels.
  for (const Row& r : std::vector<Row>{{16, 1, 0}, {8, 2, 128}, {16, 2, 0}}) {
    platform::headless::ClearCapture();
    std::vector<uint8_t> s(100, 77);
    gnwav::WavePlayBlock(s.data(), 100, 16000, r.bits, r.channels);
    ASSERT_EQ(Writes().size(), 1u);
    std::vector<uint8_t> want = s;  // the last sample stays: only 8-bit mono is touched
    want.resize(256, r.silence);
    EXPECT_EQ(Writes()[0].bytes, want) << r.bits << " bits, " << r.channels << " channels";
    // Stops the block still playing; otherwise the next row, in another format, would wait for it
    // to end before the device could open again.
    gnwav::WaveStop();
  }
  // An odd length goes out as whole 16-bit frames.
  platform::headless::ClearCapture();
  std::vector<uint8_t> s(301, 77);
  gnwav::WavePlayBlock(s.data(), 301, 16000, 16, 1);
  ASSERT_EQ(Writes().size(), 1u);
  // 301 bytes are 150 samples and half of another; a zero byte completes it, and no more padding
  // follows since 256 is already passed.
  EXPECT_EQ(Writes()[0].bytes.size(), 302u);
  EXPECT_EQ(Writes()[0].bytes.back(), 0);
}

TEST_F(Player, RefusedPrepareLeavesNothingInFlight) {
  // Refuses one prepare, the next. The device will never hand that block back, so counting it as
  // in flight would keep the player waiting for it without end.
  platform::headless::Capture().fail_prepare = 1;
  EXPECT_EQ(gnwav::WavePlayFile(Put("r.wav", Wav(Ramp(3 * 8192)))), 0);
  EXPECT_EQ(Writes().size(), 2u);  // the first block was left out
  EXPECT_EQ(gnwav::WavePlayer().in_flight, 0);
  // Only the second and third blocks sound: 16384 samples, 1486.1 ms, rounded up to 1487.
  EXPECT_EQ(Elapsed(), (2u * 8192 * 1000 + 11024) / 11025);
}

TEST_F(Player, RefusedPrepareNeverLetsABlockStillPlayingBeReused) {
  // Sixteen blocks queued at once, the fifth refused: fifteen are in flight,
  // so a seventeenth goes out at once, into a block of its own.
  gncrt::ClrScr();
  std::vector<std::vector<uint8_t>> blocks;
  for (int i = 0; i < 17; ++i) blocks.emplace_back(8192, static_cast<uint8_t>(i + 1));
  for (int i = 0; i < 17; ++i) {
    if (i == 4) platform::headless::Capture().fail_prepare = 1;
    gnwav::WavePlayBlock(blocks[i].data(), 8192, 11025, 8, 1);
  }
  std::vector<uint8_t> firsts;
  for (const auto& w : Writes()) firsts.push_back(w.bytes[0]);
  // The value 5 is missing, the block refused at i = 4. The rest keep their order, and each first
  // byte stays what was queued, so no block was overwritten while it waited.
  EXPECT_EQ(firsts, (std::vector<uint8_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  while (gnwav::WaveBusy()) platform::WaitMessage();
  // Every block sounded as written, and each came back once, unprepared.
  std::vector<uint8_t> done;
  for (const auto& e : platform::headless::Capture().events)
    if (e.kind == CaptureEvent::Done) done.push_back(static_cast<uint8_t>(e.block_id));
  EXPECT_EQ(done.size(), 16u);
  EXPECT_EQ(Elapsed(), (16u * 8192 * 1000 + 11024) / 11025);
  EXPECT_EQ(gnwav::WavePlayer().in_flight, 0);
  // No complaint that a block is still queued.
  std::string row;
  for (int x = 1; x <= gncrt::kColumns; ++x) row += static_cast<char>(gncrt::ScreenChar(x, 1));
  EXPECT_EQ(row.find("still in queue"), std::string::npos) << row;
}

TEST_F(Player, AlreadyAllocatedIsRetriedEvery100Ms) {
  // Three openings are refused and the fourth succeeds, which makes three waits of 100 ms.
  platform::headless::Capture().open_busy = 3;
  std::vector<uint8_t> s(300, 1);
  EXPECT_EQ(gnwav::WavePlayBlock(s.data(), 300, 11025, 8, 1), 0);
  EXPECT_EQ(Elapsed(), 300u);
  EXPECT_EQ(Opens().size(), 1u);
  // Closes the device, which would otherwise stay open for the same format and make the next call
  // succeed without opening anything.
  gnwav::WaveStop();
  // 100 attempts in all, then the code is returned and nothing is queued.
  platform::headless::Capture().open_busy = 1000;
  uint64_t before = platform::headless::Now();
  EXPECT_EQ(gnwav::WavePlayBlock(s.data(), 300, 11025, 8, 1), platform::kWaveAllocated);
  // 100 attempts have 99 waits between them, 9900 ms; the 900 refusals left over confirm the
  // count.
  EXPECT_EQ(platform::headless::Now() - before, 9900u);
  EXPECT_EQ(platform::headless::Capture().open_busy, 900);
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_EQ(gnwav::WavePlayFile(Put("b.wav", Wav(s))), platform::kWaveAllocated);
}

// A device that does not exist is not tried again as a busy one is: the code comes back with no
// time spent, and the file call does not wait for a sound that never started.
TEST_F(Player, BadDeviceIdIsReturnedAndNothingHangs) {
  gnwav::WavePlayer().device_id = 5;
  EXPECT_EQ(gnwav::WavePlayFile(Put("d.wav", Wav(Ramp(300)))), platform::kWaveBadDeviceId);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Elapsed(), 0u);
}

TEST_F(Player, UnprepareFailureShowsItsMessageAndWaitsForEnter) {
  struct Row {
    int32_t code;
    std::string message;
  };
  for (const Row& r : std::vector<Row>{{5, "Specified device handle is invalid."},
                                       {6, "No device driver is present."},
                                       {7, "Unable to allocate or lock memory."},
                                       {33, "The data block pointed to by the pwh parameter is still in queue"},
                                       {1, ""}}) {
    gncrt::ClrScr();
    platform::headless::Capture().fail_unprepare = 1;
    platform::headless::Capture().unprepare_code = r.code;
    // Enter comes half a second after the sound has ended.
    KeyAt(platform::headless::Now() - t0_ + 500, 13);
    std::vector<uint8_t> s(2205, 1);
    // This only queues the block. The unprepare fails later, when the block comes back during the
    // loop below, and the message and its wait for Enter happen there.
    gnwav::WavePlayBlock(s.data(), 2205, 11025, 8, 1);
    uint64_t start = platform::headless::Now();
    while (gnwav::WaveBusy()) platform::WaitMessage();
    // The sound takes 200 ms, and the message holds the loop until Enter at 500 ms. Code 1 has no
    // text but waits just the same.
    EXPECT_EQ(platform::headless::Now() - start, 500u) << r.code;
    std::string row;
    for (int x = 1; x <= gncrt::kColumns; ++x) row += static_cast<char>(gncrt::ScreenChar(x, 1));
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, r.message) << r.code;
    EXPECT_EQ(gnwav::WavePlayer().in_flight, 0);
    // Enter is used up by the message, unlike a key that cuts a sound, which stays queued.
    EXPECT_FALSE(gncrt::KeyPressed());
  }
}

TEST_F(Player, DeviceListTrimsNamesAndFindIgnoresCase) {
  platform::headless::SetCaptureDeviceNames({"  Alto-falantes USB ", "Fones\t"});
  // An old entry, to show that the list is replaced and not added to.
  std::vector<std::string> list = {"old"};
  gnwav::WaveDeviceList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"Alto-falantes USB", "Fones"}));
  int32_t id = 7;
  EXPECT_TRUE(gnwav::WaveFindDevice("fones", &id));
  EXPECT_EQ(id, 1);
  // Part of a name is no match, and a failed search leaves the number as it was.
  EXPECT_FALSE(gnwav::WaveFindDevice("Fone", &id));
  EXPECT_EQ(id, 1);
}

TEST_F(Player, SaidaDeAudioChoosesTheDeviceAtStart) {
  platform::headless::SetCaptureDeviceNames({"Placa A", "Placa B"});
  struct Row {
    std::string ini;
    int32_t id;
  };
  for (const Row& r : std::vector<Row>{{"[TRADUTOR]\nSAIDADEAUDIO=placa b\n", 1},
                                       {"[TRADUTOR]\nSAIDADEAUDIO=Placa C\n", -1},
                                       {"[TRADUTOR]\n", -1},
                                       {"", -1}}) {
    Ini(r.ini);
    // The device is chosen during the reset, so the settings must be written before it. A name
    // that is unknown or absent gives -1, and the clip still plays.
    gnwav::ResetPlayer();
    platform::headless::ClearCapture();
    EXPECT_EQ(gnwav::WavePlayer().device_id, r.id) << r.ini;
    EXPECT_EQ(gnwav::WavePlayFile(Put("s.wav", Wav(Ramp(300)))), 0);
    ASSERT_EQ(Opens().size(), 1u);
    EXPECT_EQ(Opens()[0].device_id, r.id);
  }
}

TEST_F(Player, StopIsHarmlessWhenNothingPlays) {
  gnwav::WaveStop();
  EXPECT_FALSE(gnwav::WaveBusy());
  EXPECT_TRUE(Opens().empty());
}

TEST_F(Player, ClipNames) {
  struct Row {
    std::string path, name;
  };
  // The folder is kept in the name only when it is exactly "rapido", so "nrapido" is dropped. Both
  // separators are understood, and the answer uses "/".
  for (const Row& r : std::vector<Row>{{"/d/som/letras/_52.wav", "_52.wav"},
                                       {"/d/som/letras/rapido/_52.wav", "rapido/_52.wav"},
                                       {"c:\\kelbor\\som\\letras\\rapido\\_44.wav", "rapido/_44.wav"},
                                       {"bip.wav", "bip.wav"},
                                       {"/x/nrapido/_1.wav", "_1.wav"}})
    EXPECT_EQ(gnwav::ClipName(r.path), r.name) << r.path;
}

}  // namespace

namespace {

class WavOut : public audiotest::Headless {
 protected:
  void TearDown() override {
    Headless::TearDown();
    // Puts back a capture without a file, so that later tests do not write into this one's.
    platform::headless::InstallCapture("");
  }
};

TEST_F(WavOut, EverythingPlayedGoesIntoOneFileWithItsGapsAndCuts) {
  std::string path = Path("sessao.wav");
  platform::headless::InstallCapture(path);
  std::vector<uint8_t> a(2205, 100);  // 200 ms
  gnwav::WavePlayBlock(a.data(), 2205, 11025, 8, 1);
  while (gnwav::WaveBusy()) platform::WaitMessage();
  gncrt::Delay(300);
  std::vector<uint8_t> b;  // 100 ms of 16-bit samples of 1000
  // 0x03E8 is 1000, low byte first; 1600 of them at 16000 Hz last 100 ms.
  for (int i = 0; i < 1600; ++i) b.insert(b.end(), {0xE8, 0x03});
  gnwav::WavePlayBlock(b.data(), static_cast<uint32_t>(b.size()), 16000, 16, 1);
  while (gnwav::WaveBusy()) platform::WaitMessage();
  KeyAt(650);  // 50 ms into a sound of a second
  std::vector<uint8_t> c(11025, 150);
  gnwav::WavePlayBlock(c.data(), 11025, 11025, 8, 1);
  while (gnwav::WaveBusy()) platform::WaitMessage();
  // Removing the file from the capture completes it, its header sizes included, so this must come
  // before the file is read.
  platform::headless::InstallCapture("");

  std::string f = testsupport::ReadFile(path);
  ASSERT_GE(f.size(), 44u);
  auto* h = reinterpret_cast<const uint8_t*>(f.data());
  EXPECT_EQ(f.substr(0, 4), "RIFF");
  EXPECT_EQ(platform::ReadLe32(h + 4), f.size() - 8);
  EXPECT_EQ(platform::ReadLe16(h + 22), 1);
  EXPECT_EQ(platform::ReadLe32(h + 24), 22050u);
  EXPECT_EQ(platform::ReadLe16(h + 34), 16);
  EXPECT_EQ(platform::ReadLe32(h + 40), f.size() - 44);
  std::vector<int16_t> s;
  for (size_t i = 44; i + 1 < f.size(); i += 2) s.push_back(static_cast<int16_t>(platform::ReadLe16(h + i)));
  // 200 ms of the first sound, 300 ms of silence, 100 ms of the second, and
  // 50 ms of the third until the key cut it: 4410 + 6615 + 2205 + 1102.
  ASSERT_EQ(s.size(), 14332u);
  // Tells whether the samples from "from" up to, but not including, "to" all have the value v.
  auto all = [&](size_t from, size_t to, int16_t v) {
    for (size_t i = from; i < to; ++i)
      if (s[i] != v) return false;
    return true;
  };
  // The last sample of each 8-bit block is silence, reached by interpolation.
  EXPECT_TRUE(all(0, 4406, (100 - 128) * 256));
  // 8-bit values are moved down by 128 and multiplied by 256, so 128 becomes 0. Samples 4406 and
  // 4407 are left out, because there the sound is still sliding into silence.
  EXPECT_TRUE(all(4408, 11025, 0));
  EXPECT_TRUE(all(11025, 13230, 1000));
  EXPECT_TRUE(all(13230, 14332, (150 - 128) * 256));
}

// A long session goes to the file second by second while it runs: every
// sound lands at its own time, long silences between them included, and the
// file is whole once the run is finished, with the device still installed.
TEST_F(WavOut, ALongSessionLandsInOrderWithItsSilences) {
  std::string path = Path("longa.wav");
  platform::headless::InstallCapture(path);
  const int kSounds = 40;
  for (int n = 0; n < kSounds; ++n) {
    // The values run from 129 to 168: none is 128, which would be silence in the file, and no two
    // are the same, so each sound can be told by its value.
    std::vector<uint8_t> a(11025 + 1, static_cast<uint8_t>(129 + n));  // a second and one sample
    gnwav::WavePlayBlock(a.data(), static_cast<uint32_t>(a.size()), 11025, 8, 1);
    while (gnwav::WaveBusy()) platform::WaitMessage();
    gncrt::Delay(n % 2 ? 5000 : 40);  // a hole in the file, or silence written out
  }
  platform::headless::FinishCaptureFile();
  std::string f = testsupport::ReadFile(path);
  ASSERT_GE(f.size(), 44u);
  auto* h = reinterpret_cast<const uint8_t*>(f.data());
  EXPECT_EQ(platform::ReadLe32(h + 4), f.size() - 8);
  EXPECT_EQ(platform::ReadLe32(h + 40), f.size() - 44);
  // The file's runs of sound: first value, first sample, length.
  struct Run {
    int16_t value;
    size_t from, length;
  };
  std::vector<Run> runs;
  for (size_t i = 0; 44 + 2 * i + 1 < f.size(); ++i) {
    auto v = static_cast<int16_t>(platform::ReadLe16(h + 44 + 2 * i));
    if (v == 0) continue;
    // A nonzero sample that does not follow directly on the last run starts a new one; a run from
    // 0 of length 5 goes on only at sample 5.
    if (runs.empty() || runs.back().from + runs.back().length != i) runs.push_back({v, i, 0});
    ++runs.back().length;
  }
  // Each sound whole with its own value, each silence as long as the clock
  // made it (to a millisecond, 22 samples).
  ASSERT_EQ(runs.size(), static_cast<size_t>(kSounds));
  for (int n = 0; n < kSounds; ++n) {
    const Run& r = runs[static_cast<size_t>(n)];
    EXPECT_EQ(r.value, (1 + n) * 256) << n;
    EXPECT_NEAR(static_cast<double>(r.length), 22050, 3) << n;
    if (n == 0) continue;
    const Run& before = runs[static_cast<size_t>(n - 1)];
    double gap = static_cast<double>(r.from - before.from - before.length);
    // The silence before sound n is the delay made after sound n - 1: 5000 ms are 110250 samples
    // at 22050 Hz, and 40 ms are 882.
    EXPECT_NEAR(gap, (n - 1) % 2 ? 110250 : 882, 25) << n;
  }
  platform::headless::InstallCapture("");
}

// Blocks queued one behind the other sound without a break: the file holds
// exactly their samples, with no silence at the block boundaries.
TEST_F(WavOut, QueuedBlocksJoinWithoutGaps) {
  std::string path = Path("blocos.wav");
  platform::headless::InstallCapture(path);
  // Whole blocks of 8192 on purpose: a shorter last one would end on a sample of silence, and the
  // count of zeros below would not be 0.
  std::vector<uint8_t> a(5 * 8192, 100);  // five blocks of 743.04 ms
  gnwav::WavePlayBlock(a.data(), static_cast<uint32_t>(a.size()), 11025, 8, 1);
  while (gnwav::WaveBusy()) platform::WaitMessage();
  platform::headless::InstallCapture("");
  std::string f = testsupport::ReadFile(path);
  // Every 8-bit sample becomes two at twice the rate, each of two bytes: 40960 samples make 163840
  // bytes behind the header. Any gap would make the file longer.
  ASSERT_EQ(f.size(), 44u + 2u * 2u * a.size());  // 22050 Hz, 16 bits
  auto* h = reinterpret_cast<const uint8_t*>(f.data());
  size_t silent = 0;
  for (size_t i = 44; i + 1 < f.size(); i += 2) silent += platform::ReadLe16(h + i) == 0;
  EXPECT_EQ(silent, 0u);
}

}  // namespace
