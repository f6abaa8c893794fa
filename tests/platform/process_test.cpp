/*
 * Runs small commands to pin down how child processes are started, limited in time and waited for.
 * RunForOutput does the whole round and returns output and raw status together, while SpawnProcess
 * hands the pipe ends and the pid to the caller, who then writes, reads, closes and waits. In both
 * cases ExitCode turns the raw status into a number.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace {
using namespace std::chrono_literals;

TEST(Process, RunsWithoutAShellAndGivesTheOutputAndStatus) {
  // A shell would expand these; the program gets them as written.
  platform::ProgramOutput r = platform::RunForOutput({"printf", "%s|", "$(echo x)", "*", "a;b"}, 10s);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.in_time);
  EXPECT_EQ(platform::ExitCode(r.status), 0);
  // printf reuses its format for each further argument, so three arguments give three fields, each
  // closed by a bar.
  EXPECT_EQ(r.out, "$(echo x)|*|a;b|");

  r = platform::RunForOutput({"sh", "-c", "echo partial; exit 3"}, 10s);
  EXPECT_TRUE(r.in_time);
  EXPECT_EQ(platform::ExitCode(r.status), 3);
  EXPECT_EQ(r.out, "partial\n");

  r = platform::RunForOutput({"no-such-program-anywhere"}, 10s);
  EXPECT_FALSE(r.started);
}

TEST(Process, AProgramPastTheLimitIsKilledWithWhatItWrote) {
  // One that keeps its output open, and one that closed it but goes on.
  for (const char* script : {"echo started; exec sleep 60", "echo started; exec sleep 60 >&-"}) {
    auto before = std::chrono::steady_clock::now();
    platform::ProgramOutput r = platform::RunForOutput({"sh", "-c", script}, 300ms);
    EXPECT_TRUE(r.started) << script;
    EXPECT_FALSE(r.in_time) << script;
    EXPECT_EQ(r.out, "started\n") << script;
    // A child ended by a signal gives 128 plus the signal's number, as shells do: 137 for SIGKILL.
    EXPECT_EQ(platform::ExitCode(r.status), 128 + SIGKILL) << script;
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s) << "the child was waited for, not killed: " << script;
  }
}

TEST(Process, SpawnJoinsTheStreamsAsAsked) {
  platform::ChildProcess c;
  std::string error;
  ASSERT_TRUE(platform::SpawnProcess(
      {"sh", "-c", "read l; echo \"out $l\"; echo \"err $l\" >&2"},
      {platform::ChildStream::kPipe, platform::ChildStream::kPipe, platform::ChildStream::kPipe}, &c, &error))
      << error;
  ASSERT_EQ(write(c.in, "x\n", 2), 2);
  close(c.in);
  std::string out, err;
  auto deadline = platform::ProcessClock::now() + 10s;
  // Reading one stream to its end before the other works because the child writes only a few bytes
  // to each; a full stderr pipe would block it while stdout is awaited.
  EXPECT_TRUE(platform::ReadUntilEnd(c.out, &out, deadline));
  EXPECT_TRUE(platform::ReadUntilEnd(c.err, &err, deadline));
  close(c.out);
  close(c.err);
  EXPECT_EQ(out, "out x\n");
  EXPECT_EQ(err, "err x\n");
  EXPECT_EQ(platform::ExitCode(platform::WaitChild(c.pid)), 0);

  EXPECT_FALSE(platform::SpawnProcess({"no-such-program-anywhere"}, {}, &c, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
