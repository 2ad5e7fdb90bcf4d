/*
 * Registers the scene's event hub and tidies its listener lists between emits.
 */
#include "match/match_events.h"

#include <algorithm>

namespace match {

void MatchEvents::Awake() {
    _instance = this;
}

void MatchEvents::OnDestroy() {
    if (_instance == this)
        _instance = nullptr;
}

void MatchEvents::Settle() {
    std::apply(
        [](auto&... ch) {
            auto settle = [](auto& c) {
                // Unsubscribing only zeroes an id; the slot goes here, when no Dispatch is walking
                // the list. Pending listeners follow the older ones, keeping subscription order.
                std::erase_if(c.slots, [](const auto& s) { return s.id == 0; });
                for (auto& s : c.pending)
                    if (s.id != 0)
                        c.slots.push_back(std::move(s));
                c.pending.clear();
            };
            (settle(ch), ...);
        },
        _channels);
    _settle = false;
}

}  // namespace match
