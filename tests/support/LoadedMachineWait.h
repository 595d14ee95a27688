#pragma once

// How long a test waits for what only the machine's speed decides: another
// program to start, to print its first line or to end, a local server or a
// background task to answer. A full parallel test run beside a build can
// hold a new interpreter back for many seconds, and a test must never fail
// for that, so the wait is a minute: well inside the five minutes the test
// run gives one test. Every such wait uses this one length, and a wait that
// runs out fails the test with a message naming what it waited for.

#include <chrono>
#include <string>

namespace bvst::test {

inline constexpr std::chrono::seconds LoadedMachineWait{60};

// The wait in milliseconds, for Qt's waiting calls.
inline constexpr int loadedMachineWaitMs()
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(LoadedMachineWait).count());
}

// "within 60 s", for the message of a wait that ran out.
inline std::string withinLoadedMachineWait() { return "within " + std::to_string(LoadedMachineWait.count()) + " s"; }

// How long a server the tests start may stay up by itself, should nothing
// stop it: as long as the test run lets one test last.
inline constexpr std::chrono::seconds LeftServerLifetime = 5 * LoadedMachineWait;

} // namespace bvst::test
