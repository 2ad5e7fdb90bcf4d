/*
 * Blocks the calling thread until a steady-clock deadline, returning at once if it has passed.
 */
#include "engine/time/frame_pacer.h"

#include <thread>

namespace engine {

void SleepUntil(PaceClock::time_point deadline) {
    while (PaceClock::now() < deadline)
        std::this_thread::sleep_until(deadline);
}

}  // namespace engine
