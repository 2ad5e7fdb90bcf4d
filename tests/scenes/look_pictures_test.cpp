#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"
#include "game_fixture.h"
#include "offscreen_shot.h"
#include "scenes/builders.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using testing_support::At;
using testing_support::Shoot;

bool IsFloor(const Color& c) {
    return c.g > c.r + 0.1f && c.g > c.b + 0.1f;
}

float Distance(const Color& a, const Color& b) {
    return glm::distance(Vector3(a.r, a.g, a.b), Vector3(b.r, b.g, b.b));
}

float Brightness(const Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Whether `edge` is a blend of `inner` and `outer`: off both ends, close to the line between.
bool Blend(const Color& inner, const Color& edge, const Color& outer) {
    const Vector3 a(inner.r, inner.g, inner.b), e(edge.r, edge.g, edge.b),
        b(outer.r, outer.g, outer.b);
    const float d = glm::distance(a, b);
    if (d < 0.15f)
        return false;
    const float t = glm::dot(e - a, b - a) / (d * d);
    const float off = glm::distance(e, a + (b - a) * t);
    return t > 0.12f && t < 0.88f && off < 0.25f * d;
}

// The player alone in the arena, standing, seen by the game's own camera.
class LookPicturesTest : public testing_support::GameFixture {
protected:
    void StandAlone(bool shadows = true) {
        PlayAlone();
        if (!shadows)
            player().GetComponent<engine::BlobShadow>()->SetEnabled(false);
        StepFrames(5);
    }

    // The floor beside the player's feet, to the right as the camera sees it, on the picture.
    Vector2 FloorBeside(float distance) {
        const engine::Camera& cam = *engine::Camera::main();
        Vector3 r = cam.transform().right();
        r.y = 0.0f;
        const Vector3 p = player().transform().position() + glm::normalize(r) * distance;
        const Vector3 s = cam.WorldToScreenPoint({p.x, 0.0f, p.z});
        return {s.x, s.y};
    }
};

TEST_F(LookPicturesTest, ABodyDarkensTheFloorUnderIt) {
    StandAlone(false);
    const Vector2 at = FloorBeside(0.7f);
    const auto bare = Shoot(eng(), 2, "ta_look_noshadow.png");
    if (!bare)
        GTEST_SKIP() << "no GL context offscreen";
    Start();
    StandAlone(true);
    ASSERT_LT(glm::distance(FloorBeside(0.7f), at), 0.5f) << "the same place both times";
    const auto shaded = Shoot(eng(), 2, "ta_look_shadow.png");
    ASSERT_NE(shaded, nullptr);
    const Color without = At(*bare, at), with = At(*shaded, at);
    EXPECT_TRUE(IsFloor(without));
    EXPECT_LT(Brightness(with), Brightness(without) * 0.85f);
    // Soft: farther out it darkens less, and well away not at all.
    const Vector2 out = FloorBeside(1.0f);
    const float nearDark = 1.0f - Brightness(with) / Brightness(without);
    const float farDark = 1.0f - Brightness(At(*shaded, out)) / Brightness(At(*bare, out));
    EXPECT_LT(farDark, nearDark);
    const Vector2 away = FloorBeside(2.5f);
    EXPECT_LT(Distance(At(*shaded, away), At(*bare, away)), 0.02f);
}

TEST_F(LookPicturesTest, TheBodysEdgeAgainstTheFloorIsSmoothed) {
    StandAlone();
    const auto image = Shoot(eng(), 2, "ta_look_edges.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    const engine::Camera& cam = *engine::Camera::main();
    const Vector3 base = player().transform().position();
    const Vector3 low = cam.WorldToScreenPoint(base + Vector3(0, 0.5f, 0));
    const Vector3 high = cam.WorldToScreenPoint(base + Vector3(0, 1.4f, 0));
    // Row by row up the body, from its middle out to each side: the first floor pixel, and
    // whether one of the two pixels at the border is a blend of body and floor.
    int edges = 0, blended = 0;
    for (int y = static_cast<int>(std::min(low.y, high.y));
         y <= static_cast<int>(std::max(low.y, high.y)); ++y)
        for (int dir : {-1, 1}) {
            const float x0 = low.x + (high.x - low.x) * (y - low.y) / (high.y - low.y);
            int k = 0;
            while (k < 60 && !IsFloor(At(*image, {x0 + dir * k, float(y)})))
                ++k;
            if (k < 4 || k >= 60)
                continue;
            auto px = [&](int i) { return At(*image, {x0 + dir * i, float(y)}); };
            ++edges;
            // (The player's body ends in its dark outline, so the blend is of that and the floor.)
            blended += Blend(px(k - 2), px(k - 1), px(k + 1)) || Blend(px(k - 1), px(k), px(k + 2));
        }
    ASSERT_GT(edges, 20);
    // With 4x multisampling about half the rows; with none, next to none.
    EXPECT_GT(blended * 3, edges) << blended << " of " << edges << " edge rows blended";
}

TEST_F(LookPicturesTest, TheGlesPathDrawsTheSamePicture) {
    StandAlone();
    const auto gl = Shoot(eng(), 2, "ta_look_gl.png");
    if (!gl)
        GTEST_SKIP() << "no GL context offscreen";
    Start();
    StandAlone();
    engine::platform::WindowOptions window;
    window.gles = true;
    const auto gles = Shoot(eng(), 2, "ta_look_gles.png", window);
    if (!gles)
        GTEST_SKIP() << "no GLES context offscreen";
    ASSERT_EQ(gl->width(), gles->width());
    ASSERT_EQ(gl->height(), gles->height());
    size_t off = 0;
    double total = 0.0;
    for (int y = 0; y < gl->height(); ++y)
        for (int x = 0; x < gl->width(); ++x) {
            const float d = Distance(gl->GetPixel(x, y), gles->GetPixel(x, y));
            total += d;
            off += d > 0.05f;
        }
    const double pixels = static_cast<double>(gl->width()) * gl->height();
    EXPECT_LT(total / pixels, 0.005);
    EXPECT_LT(static_cast<double>(off), pixels * 0.002);
}

TEST_F(LookPicturesTest, TheJoystickIsARoundRingAndKnobWithSmoothEdges) {
    StepFrames(1);
    StartPlay();
    const Vector2 press(270, 300);
    eng().GetSystem<engine::InputSystem>()->script().MouseDown(engine::Time::frameCount() + 1,
                                                               press);
    StepFrames(3);
    engine::GameObject* ring = scene().Find("HUD/Game/JoystickZone/Ring");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->activeInHierarchy());
    const auto corners = engine::RectTransformOf(*ring).GetWorldCorners();
    const Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    const float radius = (corners[2].x - corners[0].x) / 2;
    ASSERT_GT(radius, 40.0f);
    const auto image = Shoot(eng(), 2, "ta_look_joystick.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    int bright = 0, clear = 0, edges = 0, blended = 0;
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 16.0f;
        const Vector2 dir(std::cos(a), std::sin(a));
        // On the ring's band, and in the square's corner beyond the circle.
        bright += Brightness(At(*image, centre + dir * (radius - 5.0f))) > 0.75f;
        const Vector2 corner =
            centre + Vector2(dir.x > 0 ? 1 : -1, dir.y > 0 ? 1 : -1) * (radius * 0.92f);
        clear += IsFloor(At(*image, corner));
        // Across the outer edge, pixel by pixel: a blend between the band and the floor.
        const Color band = At(*image, centre + dir * (radius - 5.0f)),
                    floor = At(*image, centre + dir * (radius + 4.0f));
        for (float r = radius - 4.0f; r <= radius + 3.0f; r += 1.0f)
            if (Blend(band, At(*image, centre + dir * r), floor)) {
                ++blended;
                break;
            }
        ++edges;
    }
    EXPECT_EQ(bright, 16);
    EXPECT_EQ(clear, 16);
    EXPECT_GT(blended * 4, edges * 3) << blended << " of " << edges;
    // The knob under the press: lighter than the ring's inside around it.
    EXPECT_GT(Brightness(At(*image, centre)),
              Brightness(At(*image, centre + Vector2(radius * 0.6f, 0))) + 0.2f);
}

TEST(RoundedRectSpriteTest, CornersAreRoundAndEdgesSmooth) {
    const auto sprite = RoundedRectSprite(200, 80, 30.0f);
    const engine::Texture& t = *sprite->texture;
    EXPECT_EQ(t.GetPixel(0, 0).a, 0.0f);     // the corner is cut away
    EXPECT_EQ(t.GetPixel(100, 40).a, 1.0f);  // the middle is full
    EXPECT_GT(t.GetPixel(100, 0).a, 0.6f);   // the straight edge reaches the border
    // Along the corner's diagonal, the edge passes through partial alpha.
    int partial = 0;
    for (int i = 0; i < 30; ++i) {
        const float a = t.GetPixel(i, i).a;
        partial += a > 0.05f && a < 0.95f;
    }
    EXPECT_GE(partial, 1);
}

}  // namespace
}  // namespace scenes

namespace scenes {
namespace {

// The body's animations at play distance, on pixels: one rival held in a pose beside the player,
// the floor and everything but bodies hidden over a plain backdrop, one picture a pose.
class AnimationPicturesTest : public testing_support::GameFixture {
protected:
    static constexpr Color kBackdrop{1.0f, 0.0f, 1.0f, 1.0f};
    struct Silhouette {
        float top = -1.0f, bottom = -1.0f, left = -1.0f, right = -1.0f;
        float height() const { return top - bottom + 1.0f; }
        float width() const { return right - left + 1.0f; }
    };

    // The first rival's silhouette in `state` held at `time` into it.
    Silhouette Pose(const char* state, float time) {
        Start();
        StepFrames(1);
        StartPlay();
        contestants::Character* rival = nullptr;
        for (contestants::Character* c : spawner().Characters())
            if (c != &player() && !rival)
                rival = c;
            else if (c != &player())
                c->gameObject().SetActive(false);
        for (const char* name : {"Collectables", "HUD", "OnscreenIndicatorCanvas",
                                 "OffscreenIndicatorCanvas", "Ground", "Outside", "GroundTube"})
            scene().Find(name)->SetActive(false);
        engine::Camera& cam = *engine::Camera::main();
        cam.clearFlags = engine::CameraClearFlags::SolidColor;
        cam.backgroundColor = kBackdrop;
        // Beside the player, facing across the view (so a fall tips it sideways), its drivers,
        // hair and shadow off.
        if (auto* bot = rival->GetComponent<contestants::BotController>())
            bot->SetEnabled(false);
        rival->GetCharacterHair()->references.Container->gameObject().SetActive(false);
        for (engine::Transform* child : rival->transform().children())
            if (child->gameObject().name().rfind("Strand", 0) == 0)
                child->gameObject().SetActive(false);
        rival->GetComponent<engine::BlobShadow>()->SetEnabled(false);
        Vector3 right = cam.transform().right();
        right.y = 0.0f;
        right = glm::normalize(right);
        const Vector3 at = player().transform().position() + right * 5.0f;
        rival->transform().SetPosition(at);
        auto& body = *rival->GetComponent<engine::Rigidbody>();
        body.SetPosition(at);
        body.SetVelocity(Vector3(0.0f));
        body.SetIsKinematic(true);
        rival->references.Rotator->SetRotation(
            engine::AngleAxis(std::atan2(right.x, right.z) * 57.29578f, engine::Vectors::up));
        auto& animator = *rival->gameObject().GetComponentInChildren<engine::Animator>();
        animator.Play(state);
        animator.speed = time / kFrameTime;
        StepFrames(1);
        animator.speed = 0.0f;
        const auto image = Shoot(eng(), 2, "ta_pose.png");
        if (!image)
            return {};
        _scale = static_cast<float>(image->height()) / 960.0f;
        const Vector3 feet = cam.WorldToScreenPoint(at);
        Silhouette s;
        const float half = 55.0f * _scale;
        for (float y = 0.0f; y < static_cast<float>(image->height()); y += 1.0f)
            for (float x = std::max(0.0f, feet.x - half);
                 x < std::min(static_cast<float>(image->width()), feet.x + half); x += 1.0f) {
                if (Distance(At(*image, {x, y}), kBackdrop) < 0.3f)
                    continue;
                s.bottom = s.bottom < 0.0f ? y : s.bottom;
                s.top = y;
                s.left = s.left < 0.0f ? x : std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
        return s;
    }
    float _scale = 1.0f;
};

// "Walk" bobs the body by a few pixels (7 on a 960-pixel-high screen), "Dance" lifts it clear by
// more (its top 17 over a walking body's), and "Fall" lays it down: at the end of the fall its
// silhouette is lower and a third wider than standing.
TEST_F(AnimationPicturesTest, WalkDanceAndFallReadAtPlayDistance) {
    const Silhouette low = Pose("Walk", 0.0f);
    if (low.top < 0.0f)
        GTEST_SKIP() << "no GL context offscreen";
    const Silhouette high = Pose("Walk", 0.1f);
    const Silhouette hop = Pose("Dance", 0.2f);
    const Silhouette fallen = Pose("Fall", 0.5f);
    EXPECT_GE(high.top - low.top, 2.0f * _scale);
    EXPECT_GE(hop.bottom - low.bottom, 6.0f * _scale);
    EXPECT_LE(fallen.height(), low.height() * 0.85f);
    EXPECT_GE(fallen.width(), low.width() * 1.3f);
}

}  // namespace
}  // namespace scenes
