#include <gtest/gtest.h>

#include "contestants/character.h"
#include "engine/core/scene.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "match/pool_manager.h"
#include "screen_fixture.h"

namespace scenes {
namespace {

using testing_support::At;
using testing_support::Shoot;

engine::Vector2 Centre(engine::Scene& scene, const char* path) {
    const auto c = engine::RectTransformOf(*scene.Find(path)).GetWorldCorners();
    return {(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
}

bool IsFloor(const engine::Color& c) {
    return c.g > c.r + 0.1f && c.g > c.b + 0.1f;
}

class MatchScreensTest : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Open({engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight}, 21);
    }
};

TEST_F(MatchScreensTest, TheHomeScreenShowsTheTitleOverTheArena) {
    const auto image = Shoot(eng(), 20, "ta_home.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    // The floor fills the middle of the view (above the first launch's how-to-play card), and
    // the player stands on it.
    int floor = 0;
    for (int x = 40; x < image->width() - 40; x += 20)
        floor += IsFloor(At(*image, {float(x), 440.0f}));
    EXPECT_GT(floor, 15);
    const engine::Vector3 player = engine::Camera::main()->WorldToScreenPoint(
        gm().Player()->transform().position() + engine::Vector3(0, 1.2f, 0));
    EXPECT_FALSE(IsFloor(At(*image, {player.x, player.y})));
    // White title letters inside the title's rectangle.
    const engine::Vector2 title = Centre(scene(), "HUD/Home/Title");
    int white = 0;
    for (int dx = -200; dx <= 200; dx += 2) {
        const engine::Color c = At(*image, {title.x + dx, title.y});
        white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
    }
    EXPECT_GT(white, 20);
}

TEST_F(MatchScreensTest, ThePlayViewShowsTheRankingOverTheArenaAndTheRim) {
    // The autopilot from the first frame: in play before the picture.
    engine::SettingsStore::Instance().DeleteAll();
    contestants::PlayerController::autopilot = true;
    Start(21);
    const auto image = Shoot(eng(), 45, "ta_play.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
    // The leader's row: a dark, half-transparent band over the floor at the top left.
    const engine::Color row =
        At(*image, Centre(scene(), "HUD/Game/Ranking/Row0/Content") + engine::Vector2(-100, 0));
    EXPECT_FALSE(IsFloor(row));
    // The rim is drawn where the camera projects its nearest point.
    const engine::Vector3 p = gm().Player()->transform().position();
    const float r = gm().MapSize();
    const engine::Vector3 rimPoint =
        glm::length(p) > 0.1f ? glm::normalize(p) * r : engine::Vector3(0, 0, r);
    const engine::Vector3 s =
        engine::Camera::main()->WorldToScreenPoint(rimPoint + engine::Vector3(0, 1.4f, 0));
    if (s.z > 0 && s.x > 0 && s.y > 0 && s.x < image->width() && s.y < image->height()) {
        const engine::Color c = At(*image, {s.x, s.y});
        EXPECT_GT(c.r, c.g) << "rim colour";
    }
}

TEST_F(MatchScreensTest, ABurstIsDrawnInItsColourWhereItsSparksAre) {
    StepFrames(5);                         // the pools are filled and the loading overlay is gone
    const engine::Color magenta(1, 0, 1);  // in no look, pick-up, floor or sky
    const engine::Vector3 side = engine::Camera::main()->transform().right() * 4.0f;
    const engine::ParticleSystem* burst = match::PoolManager::PlayBurst(
        match::PoolManager::Burst::Death,
        gm().Player()->transform().position() + side + engine::Vector3(0, 1, 0), magenta);
    ASSERT_NE(burst, nullptr);
    // Spread the sparks, then draw one frame: the window's first lasts exactly 1/30 s, so their
    // fade is known.
    StepFrames(3);
    const auto image = Shoot(eng(), 1, "ta_burst.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    ASSERT_FALSE(burst->particles().empty());
    size_t shown = 0;
    for (const engine::Particle& p : burst->particles()) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(p.position);
        const engine::Color c = At(*image, {s.x, s.y});
        shown += c.r > 0.75f && c.b > 0.75f && c.g < 0.3f;
    }
    // Nearly every spark shows (a pick-up may hide one or two).
    EXPECT_GT(shown * 4, burst->particles().size() * 3);
}

}  // namespace
}  // namespace scenes
