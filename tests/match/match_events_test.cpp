/*
 * Checks how match events travel from the static Emit to the listeners subscribed on a MatchEvents
 * hub in the scene. Listeners are kept by event type and run in the order they subscribed, and an
 * event emitted inside a listener is delivered in full before the outer one goes on. Changes made
 * during an emit differ: a new listener waits until the outermost emit is over, while a removed
 * one is skipped at once.
 */
#include "match/match_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "scene_fixture.h"

namespace {

using match::BestScore;
using match::MatchEvents;
using match::PlayStarted;

class MatchEventsTest : public testing_support::SceneFixture {
protected:
    // Creates the hub on first use, so a test can also run without one. The scene owns it and _hub
    // only borrows it: once the hub's object is destroyed, hub() must not be called again in that
    // test.
    MatchEvents& hub() {
        if (!_hub)
            _hub = &scene().CreateGameObject("managers").AddComponent<MatchEvents>();
        return *_hub;
    }
    MatchEvents* _hub = nullptr;
};

TEST_F(MatchEventsTest, ListenersHearTheirOwnTypeInSubscriptionOrder) {
    std::vector<std::string> heard;
    hub().Subscribe<BestScore>(
        [&](const BestScore& e) { heard.push_back("a" + std::to_string(e.best)); });
    hub().Subscribe<PlayStarted>([&](const PlayStarted&) { heard.push_back("play"); });
    hub().Subscribe<BestScore>(
        [&](const BestScore& e) { heard.push_back("b" + std::to_string(e.best)); });
    MatchEvents::Emit(BestScore{7});
    MatchEvents::Emit(PlayStarted{});
    EXPECT_EQ(heard, (std::vector<std::string>{"a7", "b7", "play"}));
}

TEST_F(MatchEventsTest, EmittingWithoutAHubDoesNothing) {
    ASSERT_EQ(MatchEvents::Instance(), nullptr);
    MatchEvents::Emit(BestScore{1});  // a bare arena: nobody listens, nothing breaks
    hub();
    EXPECT_EQ(MatchEvents::Instance(), _hub);
    scene().DestroyImmediate(_hub->gameObject());
    EXPECT_EQ(MatchEvents::Instance(), nullptr);
    MatchEvents::Emit(BestScore{2});
}

TEST_F(MatchEventsTest, NestedEmitsAreDeliveredDepthFirstLikeDirectCalls) {
    std::vector<std::string> heard;
    hub().Subscribe<PlayStarted>([&](const PlayStarted&) {
        heard.push_back("play 1");
        MatchEvents::Emit(BestScore{3});
    });
    // Subscribed before the BestScore listener, yet heard after it, because the nested emit
    // finishes first.
    hub().Subscribe<PlayStarted>([&](const PlayStarted&) { heard.push_back("play 2"); });
    hub().Subscribe<BestScore>(
        [&](const BestScore& e) { heard.push_back("best " + std::to_string(e.best)); });
    MatchEvents::Emit(PlayStarted{});
    EXPECT_EQ(heard, (std::vector<std::string>{"play 1", "best 3", "play 2"}));
}

TEST_F(MatchEventsTest, SubscribingDuringAnEmitTakesEffectAfterTheOutermostEmit) {
    std::vector<std::string> heard;
    int depth = 0;
    hub().Subscribe<PlayStarted>([&](const PlayStarted&) {
        heard.push_back("first");
        // The nested emit below calls this same listener again. The first call sees 0 and goes on,
        // the second sees 1 and returns; without this the recursion would not end.
        if (depth++ > 0)
            return;
        // Many at once: the list being walked must not move under the running listener.
        for (int i = 0; i < 40; ++i)
            hub().Subscribe<PlayStarted>(
                [&, i](const PlayStarted&) { heard.push_back("late " + std::to_string(i)); });
        MatchEvents::Emit(PlayStarted{});  // nested: the newcomers are not in yet
    });
    MatchEvents::Emit(PlayStarted{});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first"}));
    // The first listener plus the 40 that joined after the outer emit.
    EXPECT_EQ(hub().ListenerCount<PlayStarted>(), 41u);
    heard.clear();
    hub().Unsubscribe<PlayStarted>(1);  // the first one (ids count from 1)
    MatchEvents::Emit(PlayStarted{});
    ASSERT_EQ(heard.size(), 40u);
    EXPECT_EQ(heard.front(), "late 0");
    EXPECT_EQ(heard.back(), "late 39");
}

TEST_F(MatchEventsTest, AnUnsubscribedListenerHearsNothingMoreEvenMidEmit) {
    std::vector<std::string> heard;
    // Captured by reference, because the first listener is made before this ID is known; it is
    // read only once an emit runs.
    MatchEvents::ListenerId second = 0;
    const MatchEvents::ListenerId first = hub().Subscribe<BestScore>([&](const BestScore&) {
        heard.push_back("first");
        hub().Unsubscribe<BestScore>(second);
    });
    second = hub().Subscribe<BestScore>([&](const BestScore&) { heard.push_back("second"); });
    const MatchEvents::ListenerId self = hub().Subscribe<BestScore>([&](const BestScore&) {
        heard.push_back("self");
        hub().Unsubscribe<BestScore>(self);  // removing itself while running
    });
    MatchEvents::Emit(BestScore{});
    MatchEvents::Emit(BestScore{});
    // In the first emit "first" removes the second listener before its turn, and "self" runs and
    // then leaves. The second emit finds only "first".
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "self", "first"}));
    EXPECT_EQ(hub().ListenerCount<BestScore>(), 1u);
    hub().Unsubscribe<BestScore>(first);
    hub().Unsubscribe<BestScore>(first);  // twice, and unknown ids, are ignored
    hub().Unsubscribe<BestScore>(999);
    EXPECT_EQ(hub().ListenerCount<BestScore>(), 0u);
}

}  // namespace
