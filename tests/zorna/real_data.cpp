/*
 * Feeds the tests with real material: it loads the engine's data files, turns single words into
 * phonemes with the place of their stress, draws repeatable samples from a word list and runs
 * other programs to collect what they print. The loaded tables live in the engine, not here, so
 * LoadRealData has to succeed before Transcribe gives meaningful sounds. Capture stands apart and
 * keeps nothing between calls.
 */
#include "real_data.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <thread>

#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

extern char** environ;

namespace zornatest {

std::string RealDataDir() { return std::string(GARNEL_DATA_ROOT) + "/zornatts/"; }

bool LoadRealData() {
  const std::string d = RealDataDir();
  bool ok = zorna::LoadAbbreviations(d + "portug.abr");
  // The call stands before "&& ok" so that an earlier failure does not skip this load.
  ok = zorna::LoadTranscriptionData(d + "portug.nrl", d + "portug.exc") && ok;
  ok = zorna::LoadProsody(d + "portug.pro") && ok;
  ok = zorna::LoadDiphoneList(d + "portug.dfn") && ok;
  EXPECT_TRUE(ok) << "dados reais ausentes em " << d;
  return ok;
}

WordSounds Transcribe(const std::string& word) {
  WordSounds w;
  zorna::PhonemeList list = zorna::TranscribeTokens({"555|" + word});
  // Vowels and glides next to each other make one group, as espeak-ng's
  // mnemonics write a diphthong or a hiatus; the stressed vowel starts a
  // group of its own, as its mark stands before the stressed syllable.
  int groups = 0;
  bool in_group = false;
  for (std::string p : list) {
    if (p.empty() || p[0] == ';' || p[0] == '_') continue;
    bool stressed = p[0] == '>';
    if (stressed) p.erase(0, 1);
    bool added = !p.empty() && p[0] == '\xa8';  // "¨i" is an i put between two consonants
    if (added) p.erase(0, 1);
    if (p.empty()) continue;
    bool vowel = std::string("aeiou@").find(p[0]) != std::string::npos && !added;
    bool glide = p == "w" || p == "y";
    if (stressed && w.stressed_vowel < 0) {
      // The count so far is the index of the stressed group: in "k a z >a" the first a made it 1,
      // so the result is 1. A stress on anything but a vowel gives -2, still negative, so a later
      // stressed vowel can replace it.
      w.stressed_vowel = vowel ? groups : -2;
      in_group = false;
    }
    if ((vowel || glide) && !in_group) ++groups;
    in_group = vowel || glide;
    w.phonemes.push_back(p);
  }
  return w;
}

std::vector<std::string> WordList() {
  std::vector<std::string> words;
  std::ifstream in("/usr/share/dict/brazilian");
  for (std::string l; std::getline(in, l);) {
    if (!l.empty()) words.push_back(l);
  }
  return words;
}

std::vector<std::string> Sample(const std::vector<std::string>& words, size_t n, uint32_t seed) {
  std::vector<std::string> out;
  std::set<size_t> taken;
  uint64_t x = seed;
  // The second condition ends the loop once every word is drawn, when n exceeds the list, and
  // keeps an empty list from reaching the modulo by zero.
  while (out.size() < n && taken.size() < words.size()) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;  // the same draw on every machine
    // The low bits of such a generator repeat in short cycles, so only the top 31 are used.
    size_t i = static_cast<size_t>((x >> 33) % words.size());
    if (taken.insert(i).second) out.push_back(words[i]);
  }
  return out;
}

std::string Capture(const std::vector<std::string>& argv, const std::string& input, bool errors) {
  int in_pipe[2], out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], errors ? 2 : 1);
  if (errors) posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  // The child must not keep its own copy of the writing end, or its input would never come to an
  // end.
  posix_spawn_file_actions_addclose(&fa, in_pipe[1]);
  posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(in_pipe[0]);
  // While this copy stayed open, the read loop below would never see the end of the output.
  close(out_pipe[1]);
  if (rc != 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    return "";
  }
  // Input goes out on a second thread because pipes hold little: if the child filled its output
  // while this side was still writing, both would wait forever.
  std::thread writer([&] {
    size_t off = 0;
    while (off < input.size()) {
      ssize_t k = write(in_pipe[1], input.data() + off, input.size() - off);
      if (k <= 0) break;
      off += static_cast<size_t>(k);
    }
    close(in_pipe[1]);
  });
  std::string out;
  char buf[65536];
  for (ssize_t k; (k = read(out_pipe[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(k));
  close(out_pipe[0]);
  writer.join();
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

}  // namespace zornatest
