/*
 * Checks that an event's listeners can add and remove listeners while it is being called.
 */
#include "engine/ui/ui_event.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(UiEvent, ListenersChangedDuringACallApplyFromTheNextCall) {
    UiEvent<int> event;
    std::vector<int> seen;
    UiEvent<int>::Id self = 0;
    self = event.AddListener([&](int v) {
        seen.push_back(v);
        event.RemoveListener(self);
        event.AddListener([&](int w) { seen.push_back(w * 10); });
    });
    event.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    // The first listener has removed itself, so just the added one runs and records 2 * 10.
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 20}));
    event.RemoveAllListeners();
    event.Invoke(3);
    EXPECT_EQ(event.listenerCount(), 0u);
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace engine
