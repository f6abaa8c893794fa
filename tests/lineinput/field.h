// Runs the line input in this process on the headless virtual clock: keys
// are scheduled as the script's commands would make them, and the trace
// lines written meanwhile are collected.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace fieldtest {

// Starts the headless platform once, with a trace file and an empty
// configuration directory. A wait for a key that no script gives ends the
// process with a failure.
void StartHeadless();

// Script lines as the program's scripts have them: "key NAME [MODS]",
// "type TEXT", "wait MS", "clipboard TEXT". Every key comes 300 ms after
// the one before it, so that no key is typed ahead.
void Schedule(const std::vector<std::string>& script);

// Runs check just before the next key is due (after the last one was handled).
void Call(std::function<void()> check);

// Long runs that check only state write no trace between these two;
// ResumeTrace starts the trace afresh.
void PauseTrace();
void ResumeTrace();

// The trace lines written since the last call.
std::vector<std::string> NewTrace();
// Lines of the kinds given (say, clip, click ...).
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::vector<std::string>& kinds);

}  // namespace fieldtest
