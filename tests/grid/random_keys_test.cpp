// Random keys: the grid tool serves them all, ends cleanly when the script
// runs out, and its grids stay consistent: each grid's listing holds the
// same values, in the same cells, as walking through the grid says.
// GARNEL_MONKEY_KEYS sets the number of keys (10000 unless set).
#include "support/random_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "support/run.h"

namespace {

int KeyCount() {
  const char* v = std::getenv("GARNEL_MONKEY_KEYS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 10000;
}

// Random keys in runs of 50, each followed by an attempt at entering a
// random value (whole numbers of every size, hexadecimal, some too large),
// so that the grids fill up.
std::string MonkeyScript(int keys, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int64_t> value(-3000000000LL, 3000000000LL);
  std::uniform_int_distribution<int> kind(0, 9);
  std::string s;
  for (int done = 0; done < keys; done += 50) {
    s += testsupport::RandomKeyScript(std::min(50, keys - done), seed + static_cast<unsigned>(done));
    int64_t v = value(rng);
    int k = kind(rng);
    std::string typed = k < 5 ? std::to_string(v % 1000) : k < 8 ? std::to_string(v) : "$" + std::to_string(v & 0xfff);
    s += "key Esc\nwait 1500\nkey Enter\nwait 1500\ntype " + typed + "\nkey Enter\nwait 1500\n";
    s += std::string(k % 2 ? "key Right" : "key Down") + "\nwait 500\nkey Enter\nwait 1500\ntype " +
         std::to_string(v / 7) + "\nkey Enter\nwait 1500\n";
  }
  return s;
}

// Leaves line input, a listing or a helper's questions, whichever the
// random keys left open, then lists each grid and walks all its cells.
std::string Epilogue() {
  std::string s = "wait 3000\n";
  for (int i = 0; i < 4; ++i) s += "key Esc\nwait 1500\nkey Enter\nwait 1500\nkey Esc\nwait 1500\n";
  for (int g = 1; g <= 6; ++g) {
    s += "key " + std::to_string(g) + "\nwait 1500\nkey F5\nwait 1500\ndump\nkey Enter\nwait 1500\n";
    for (int row = 1; row <= 5; ++row) {
      for (int i = 0; i < 9; ++i) s += std::string(row % 2 ? "key Right" : "key Left") + "\nwait 100\n";
      if (row < 5) s += "key Down\nwait 100\n";
    }
  }
  return s;
}

bool IsInteger(const std::string& t) {
  size_t i = t[0] == '-' ? 1 : 0;
  if (i >= t.size() || t.size() > 11) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  long long v = std::stoll(t);
  return v >= -2147483648LL && v <= 2147483647LL;
}

std::string Unquote(const std::string& line, size_t from) {
  size_t a = line.find('"', from), b = line.rfind('"');
  return a == std::string::npos || b <= a ? "" : line.substr(a + 1, b - a - 1);
}

// The values of one grid's listing, in cell order: the dumped rows joined
// (a full row of 80 runs on into the next), cut at blanks.
std::vector<std::string> ListingValues(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r.size() == 80 ? r : r + " ";
  std::vector<std::string> values;
  std::istringstream in(text);
  for (std::string t; in >> t;) values.push_back(t);
  return values;
}

TEST(RandomKeys, KeysRunToTheEndAndTheGridsStayConsistent) {
  const int keys = KeyCount();
  testsupport::RunOptions o;
  o.script = MonkeyScript(keys, 18) + Epilogue();
  o.timeout_s = std::max(600.0, keys * 0.01);
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back(), "exit 0");
  EXPECT_EQ(run.trace.front(), "say \"Tavrim 18\"");

  // The last "Tavrim g" of each grid opens its listing and its walk.
  const std::vector<std::string>& t = run.trace;
  size_t at = t.size();
  for (int g = 6; g >= 1; --g) {
    std::string title = "say \"Tavrim " + std::to_string(g) + "\"";
    size_t start = at;
    while (start > 0 && t[start - 1] != title) --start;
    ASSERT_GT(start, 0u) << "grid " << g << " was never chosen at the end";
    size_t end = at;
    at = start - 1;
    std::vector<std::string> rows;
    size_t i = start;
    while (i < end && t[i] != "say \"Pronto\"") ++i;
    ASSERT_LT(i, end) << "grid " << g << " was not listed";
    while (i < end && t[i].rfind("screen ", 0) != 0) ++i;
    for (; i < end && t[i].rfind("screen ", 0) == 0; ++i) rows.push_back(Unquote(t[i], 7));
    ASSERT_EQ(rows.size(), 25u) << "grid " << g;
    std::vector<std::string> listed = ListingValues(rows);
    EXPECT_LE(listed.size(), 50u) << "grid " << g;
    for (const std::string& v : listed) EXPECT_TRUE(IsInteger(v)) << "grid " << g << ": " << v;

    // The walk: cells 2 to 50 in a serpentine, each click followed by
    // the cell's value when it holds one.
    std::vector<std::pair<int, std::string>> walked;  // cell, value
    int cell = 1, step = 0;
    for (; i < end; ++i) {
      if (t[i] == "click") {
        ++step;
        int row = (step - 1) / 10 + 1, pos = (step - 1) % 10;  // 9 moves then a Down
        bool down = pos == 9;
        if (down)
          cell += 10;
        else
          cell += row % 2 ? 1 : -1;
      } else if (t[i].rfind("say ", 0) == 0 && step > 0) {
        walked.push_back({cell, Unquote(t[i], 4)});
      }
    }
    EXPECT_EQ(step, 49) << "grid " << g;
    std::sort(walked.begin(), walked.end());
    std::vector<std::string> by_cell;
    for (const auto& w : walked) by_cell.push_back(w.second);
    // Cell 1 is heard only in the listing.
    bool same =
        listed == by_cell || (!listed.empty() && std::vector<std::string>(listed.begin() + 1, listed.end()) == by_cell);
    EXPECT_TRUE(same) << "grid " << g << ": " << listed.size() << " listed, " << by_cell.size() << " walked";
    std::printf("grid %d: %zu values listed, %zu walked\n", g, listed.size(), by_cell.size());
  }
}

}  // namespace
