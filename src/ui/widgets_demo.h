// A debug screen that shows the interface kit and the score popups working together: a push
// button and a custom button that spawn "+N" popups from a pool onto a small floor, a counter
// that pops as the total grows, a lock toggle, a countdown, the similarity of two words and the
// frame-time overlay.
#pragma once

namespace engine {
class Scene;
}

namespace ui {

// Object names a test or a screenshot check can find.
namespace widgets_demo {
inline constexpr const char* kCanvas = "WidgetsCanvas";
inline constexpr const char* kPushButton = "PushButton";
inline constexpr const char* kCustomButton = "CustomButton";
inline constexpr const char* kLockButton = "LockButton";
inline constexpr const char* kCounter = "Counter";
inline constexpr const char* kCountdown = "Countdown";
inline constexpr const char* kPoolManager = "PoolManager";
inline constexpr const char* kScoringPool = "ScoringPool";
// The push button adds this much, the custom button the large amount.
inline constexpr int kSmallScore = 1;
inline constexpr int kBigScore = 5;
inline constexpr float kCountdownStart = 125.0f;
// The word comparison: two fields, the similarity label, and a button that types the next pair.
inline constexpr const char* kWordInput1 = "WordInput1";
inline constexpr const char* kWordInput2 = "WordInput2";
inline constexpr const char* kWordResult = "WordResult";
inline constexpr const char* kNextWordsButton = "NextWordsButton";
inline constexpr const char* kWordPairs[][2] = {
    {"MARTHA", "MARHTA"}, {"DWAYNE", "DUANE"}, {"tangle", "tangle"}, {"arena", "ranae"}};
}  // namespace widgets_demo

// Fills an empty scene with the demo: camera, light, floor, popup pool and canvas.
void PopulateWidgetsDemo(engine::Scene& scene);

}  // namespace ui
