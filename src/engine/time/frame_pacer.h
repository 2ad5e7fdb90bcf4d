// The wait between the frames of a windowed loop: asleep until the next frame is due, so a paced
// frame costs the processor only its own work.
#pragma once

#include <chrono>

namespace engine {

using PaceClock = std::chrono::steady_clock;

// Returns at `deadline` or just after it, having slept: the system wakes the thread (within its
// timer slack, about 50 microseconds on Linux); an early wake sleeps again for what is left.
void SleepUntil(PaceClock::time_point deadline);

}  // namespace engine
