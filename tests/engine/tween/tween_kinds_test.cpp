/*
 * Tests what each kind of tween writes to its target: rotations, moves, scales, counts, colours,
 * vectors and shakes. A test starts a tween on the fixture's object or on a getter and setter
 * pair, steps frames of 1/30 s, and compares the value part-way or at the end. Many end values are
 * compared exactly, so a tween has to land on its target and not merely come close. ShakeTest
 * builds on the same fixture and seeds the shared random generator first, so that runs can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/color.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "scene_fixture.h"

namespace engine {
namespace {

class Tinted : public Component {
public:
    engine::Color color = engine::Color::white();
};

class TweenKindsTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        go = &scene().CreateGameObject("thing");
    }
    Transform& T() { return go->transform(); }

    GameObject* go = nullptr;
};

TEST_F(TweenKindsTest, RotationTurnsTheShortestWay) {
    // From 350 to 10 degrees is 20 degrees by way of 0, so half-way the object stands at no
    // rotation.
    T().SetEulerAngles({0, 350, 0});
    Tween::Rotate(T(), Vector3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    StepFrames(15);
    // Through 0, not the long way through 180.
    EXPECT_LT(Angle(T().rotation(), Identity()), 0.05f);
    StepFrames(15);
    EXPECT_LT(Angle(T().rotation(), Euler(0, 10, 0)), 0.01f);
}

TEST_F(TweenKindsTest, WorldRotationUnderARotatedParentReachesTheWorldTarget) {
    GameObject& parent = scene().CreateGameObject("parent");
    parent.transform().SetEulerAngles({0, 90, 0});
    T().SetParent(&parent.transform(), false);
    // The parent turns too (stepped first): the child's end is still the world rotation asked.
    Tween::LocalRotate(parent.transform(), Vector3(0, 90, 30), 0.5f);
    // The parent keeps turning, so the local rotation that gives this world target changes with
    // every step. A local end worked out once at the start would be carried off by the parent's
    // 30-degree roll.
    Tween::Rotate(T(), Vector3(0, 180, 0), 0.5f);
    StepFrames(15);
    EXPECT_LT(Angle(T().rotation(), Euler(0, 180, 0)), 0.01f);
}

TEST_F(TweenKindsTest, OneAxisMoveLeavesTheOtherAxesToOthers) {
    T().SetLocalPosition({1, 2, 3});
    Tween::LocalMoveZ(T(), -6.0f, 1.0f);
    StepFrames(10);
    // Something else moves x and y during the tween while z is passed through unchanged. A tween
    // that wrote back the whole position from its start would restore 1 and 2.
    T().SetLocalPosition({5, 7, T().localPosition().z});
    StepFrames(20);
    EXPECT_EQ(T().localPosition(), Vector3(5, 7, -6));

    Tween::MoveY(T(), 0.0f, 0.1f);
    StepFrames(3);
    EXPECT_EQ(T().position(), Vector3(5, 0, -6));
}

TEST_F(TweenKindsTest, BackOutScaleOvershootsAndBackInDipsBelowTheStart) {
    // Starting from zero makes the scale equal to the eased value itself, so half-way it is
    // OutBack at 0.5.
    T().SetLocalScale(Vectors::zero);
    Tween::Scale(T(), 1.0f, 1.0f).SetEase(Ease::OutBack);
    StepFrames(15);
    EXPECT_NEAR(T().localScale().x, 1.0876975f, 1e-4f);
    StepFrames(15);
    EXPECT_EQ(T().localScale(), Vectors::one);

    // InBack at 0.5 is -0.0876975, so going from 1 to 0 the scale first grows to 1 + 0.0876975.
    Tween::Scale(T(), 0.0f, 1.0f).SetEase(Ease::InBack);
    StepFrames(15);
    EXPECT_NEAR(T().localScale().y, 1.0876975f, 1e-4f);
}

TEST_F(TweenKindsTest, IntegerCountRoundsEachStepAndEndsOnTheTarget) {
    std::vector<int> seen;
    Tween::Count(nullptr, 0, 10, 1.0f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // Ten frames more than the count lasts: 30 calls in all show one per frame and none after the
    // end.
    StepFrames(40);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen[0], 0);   // 0.33
    EXPECT_EQ(seen[1], 1);   // 0.67
    EXPECT_EQ(seen[14], 5);  // half-way
    EXPECT_EQ(seen.back(), 10);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1], seen[i]);

    // Down from a getter's value, read when the count starts.
    int shown = 7;
    // The start is the getter's 3 and not the 7 already in shown. After the first of 15 frames the
    // rounded value must already be below 3.
    Tween::To(
        nullptr, [] { return 3; }, [&](int v) { shown = v; }, -3, 0.5f);
    StepFrames(1);
    EXPECT_LT(shown, 3);
    StepFrames(14);
    EXPECT_EQ(shown, -3);
}

TEST_F(TweenKindsTest, ColourFadesAndAlphaFadesKeepTheRestOfTheColour) {
    auto& tinted = go->AddComponent<Tinted>();
    auto get = [&] { return tinted.color; };
    auto set = [&](const engine::Color& c) { tinted.color = c; };
    Tween::Color(&tinted, get, set, engine::Color(0, 0.5f, 1, 0), 1.0f).SetEase(Ease::Linear);
    // Half-way from white (1, 1, 1, 1) to (0, 0.5, 1, 0) is (0.5, 0.75, 1, 0.5).
    StepFrames(15);
    EXPECT_NEAR(tinted.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(tinted.color.g, 0.75f, 1e-4f);
    EXPECT_NEAR(tinted.color.b, 1.0f, 1e-4f);
    EXPECT_NEAR(tinted.color.a, 0.5f, 1e-4f);
    StepFrames(15);
    EXPECT_EQ(tinted.color, engine::Color(0, 0.5f, 1, 0));

    Tween::Fade(&tinted, get, set, 1.0f, 1.0f);
    StepFrames(10);
    // The fade has to read the current colour at each step and change only its alpha. Writing back
    // the colour it began with would undo this red.
    tinted.color.r = 0.3f;  // recoloured by the game mid-fade
    StepFrames(20);
    EXPECT_EQ(tinted.color, engine::Color(0.3f, 0.5f, 1, 1));
}

TEST_F(TweenKindsTest, VectorValueTween) {
    Vector3 v{1, 1, 1};
    Tween::To(
        nullptr, [&] { return v; }, [&](const Vector3& x) { v = x; }, Vector3(3, -1, 1), 0.5f)
        .SetEase(Ease::Linear);
    StepFrames(15);
    EXPECT_EQ(v, Vector3(3, -1, 1));
}

class ShakeTest : public TweenKindsTest {
protected:
    // Local positions a shake passes through, one per frame until it is over.
    std::vector<Vector3> ShakeSamples(uint32_t seed, bool fadeOut) {
        // Seeding before each shake makes its random directions repeatable, and resetting the
        // position gives every run the same origin.
        Random::InitState(seed);
        T().SetLocalPosition({1, 2, 3});
        Tween::ShakePosition(T(), 0.25f, 1.0f, 25, 180.0f, fadeOut);
        std::vector<Vector3> samples;
        // The shake lasts 0.25 s, or 7.5 frames, so the eighth sample is taken after it has ended.
        for (int i = 0; i < 8; ++i) {
            StepFrames(1);
            samples.push_back(T().localPosition());
        }
        return samples;
    }
};

TEST_F(ShakeTest, ShakeStaysWithinItsStrengthEndsWhereItStartedAndReplaysUnderASeed) {
    const Vector3 origin{1, 2, 3};
    for (bool fadeOut : {true, false}) {
        const auto samples = ShakeSamples(99, fadeOut);
        float furthest = 0.0f;
        // The last sample is left out because it is the resting position, which is compared
        // exactly below.
        for (size_t i = 0; i + 1 < samples.size(); ++i) {
            const float d = glm::length(samples[i] - origin);
            EXPECT_LE(d, 1.0f + 1e-4f);
            furthest = std::max(furthest, d);
        }
        // The upper limit alone would also pass for a shake that never moved.
        EXPECT_GT(furthest, 0.2f) << "it shook";
        EXPECT_EQ(samples.back(), origin) << "fade-out " << fadeOut;
        EXPECT_EQ(Tween::ActiveCount(), 0);
    }
    // Each call seeds the generator again and runs its shake to the end, so the order in which the
    // two arguments are evaluated does not matter.
    EXPECT_EQ(ShakeSamples(5, true), ShakeSamples(5, true));
    EXPECT_NE(ShakeSamples(5, true), ShakeSamples(6, true));
}

TEST_F(ShakeTest, FadingShakeShrinksTowardTheEnd) {
    Random::InitState(3);
    T().SetLocalPosition(Vectors::zero);
    Tween::ShakePosition(T(), 1.0f, 2.0f, 10, 90.0f, true);
    for (int frame = 1; frame <= 30; ++frame) {
        StepFrames(1);
        // Shakes are 0.1 s apart; each starts no larger than the envelope allows.
        const float envelope = 2.0f * (1.0f - (frame / 30.0f) + 0.1f);
        // The extra 0.1 in the envelope is one shake's length, since a position may still come
        // from the larger strength at that shake's start. At frame 15 the limit is 2 * (1 - 0.5 +
        // 0.1) = 1.2.
        EXPECT_LE(glm::length(T().localPosition()), envelope + 1e-4f) << "frame " << frame;
    }
    EXPECT_EQ(T().localPosition(), Vectors::zero);
}

}  // namespace
}  // namespace engine
