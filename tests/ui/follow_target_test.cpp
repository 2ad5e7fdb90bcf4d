/*
 * Drives FollowTarget frame by frame and checks where its rig ends up: plain and smoothed
 * following, the glide to a new target, axis locks, an x range, rotation and the loss of the
 * target. The tests set the rig's public fields and move the target before they step, since the
 * rig acts during the frame. Position smoothing advances by the fixed step of 0.02 s in each
 * frame, although a frame lasts 1/30 s, so those tests count frames; the rotation turns are waited
 * out in game seconds.
 */
#include "ui/follow_target.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "scene_fixture.h"

namespace ui {
namespace {

using engine::Vector3;

class FollowTargetTest : public testing_support::SceneFixture {
protected:
    // The base SetUp comes first, as it makes the engine and the scene used here. The rig is not
    // given its target yet, because the way it is set matters: SetTarget can start a glide, a
    // direct write does not.
    void SetUp() override {
        SceneFixture::SetUp();
        target = &scene().CreateGameObject("Player").transform();
        rig = &scene().CreateGameObject("Rig").AddComponent<FollowTarget>();
        rig->CameraMovedCallback = [this] { ++moves; };
    }

    Vector3 RigAt() const { return rig->transform().position(); }
    float RigRoll() const { return rig->transform().eulerAngles().z; }

    // Both point at objects that live in the scene, so they are good only as long as those objects
    // are.
    engine::Transform* target = nullptr;
    FollowTarget* rig = nullptr;
    int moves = 0;
};

TEST_F(FollowTargetTest, ByDefaultTheRigSitsOnTargetPlusOffsetEveryFrame) {
    rig->references.offset = Vector3(0, 12, -9);
    StepFrames(2);
    EXPECT_EQ(moves, 0) << "no target, no move and no callback";

    rig->references.target = target;
    const Vector3 path[] = {{3, 0, 4}, {-20, 1, 7.5f}, {0.25f, 0, -100}};
    for (const Vector3& p : path) {
        target->SetPosition(p);
        StepFrames(1);
        EXPECT_EQ(RigAt(), p + rig->references.offset);
    }
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(rig->Target(), target);
}

TEST_F(FollowTargetTest, NewTargetWithLerpingGlidesForAboutFiftyFrames) {
    // The frame counts below rest on this step: 1 / 0.02 = 50.
    ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    rig->lerping = true;
    rig->moveSpeed = 0.0f;  // after the glide the rig stays put, which shows when it ended
    target->SetPosition(Vector3(100, 0, 0));
    rig->SetTarget(target);

    int glideFrames = 0;
    float lastX = RigAt().x;
    // 80 leaves room past the expected end; a glide that never stopped would count 80 and fail the
    // upper bound.
    for (int frame = 0; frame < 80; ++frame) {
        // The target keeps moving, so a gliding rig gains x in every frame and an unchanged x can
        // only mean that the glide is over.
        target->Translate(Vector3(1, 0, 0), engine::Space::World);
        StepFrames(1);
        if (RigAt().x == lastX)
            break;
        EXPECT_GT(RigAt().x, lastX);
        lastX = RigAt().x;
        ++glideFrames;
    }
    // The weight grows by 1 x 0.02 a frame and the glide ends once it passes 1.
    EXPECT_GE(glideFrames, 50);
    // Two counts are allowed because 0.02 added up fifty times in floats may land on either side
    // of 1.
    EXPECT_LE(glideFrames, 51);
    EXPECT_FALSE(rig->isGliding());

    // Writing the reference directly changes the target without a glide.
    engine::Transform& other = scene().CreateGameObject("Other").transform();
    // A negative speed turns smoothing off, so the rig lands on the target in one frame; at 0 it
    // would not move.
    rig->moveSpeed = -1.0f;
    rig->references.target = &other;
    other.SetPosition(Vector3(-5, 0, 5));
    StepFrames(1);
    EXPECT_EQ(RigAt(), Vector3(-5, 0, 5));
}

TEST_F(FollowTargetTest, SmoothedFollowMovesPartOfTheWay) {
    rig->references.target = target;
    rig->moveSpeed = 10.0f;  // 10 x 0.02 = a fifth of the way a frame
    target->SetPosition(Vector3(50, 0, 0));
    StepFrames(1);
    EXPECT_NEAR(RigAt().x, 10.0f, 1e-4f);
    StepFrames(1);
    // A fifth of what is left, not of the whole: 10 + (50 - 10) / 5.
    EXPECT_NEAR(RigAt().x, 18.0f, 1e-4f);
}

TEST_F(FollowTargetTest, LockYKeepsTheRigsHeight) {
    rig->references.target = target;
    rig->references.offset = Vector3(0, 10, 0);
    rig->transform().SetPosition(Vector3(0, 7, 0));
    // The lock leaves out the offset's height too: the rig stays at 7, not at the target's y plus
    // 10.
    rig->lockY = true;
    target->SetPosition(Vector3(4, -30, 2));  // a fall
    StepFrames(1);
    EXPECT_EQ(RigAt(), Vector3(4, 7, 2));
    target->SetPosition(Vector3(5, 80, 3));  // a jump
    StepFrames(1);
    EXPECT_EQ(RigAt(), Vector3(5, 7, 3));

    rig->lockY = false;
    rig->lockX = true;
    target->SetPosition(Vector3(-40, 0, 0));
    StepFrames(1);
    // x keeps the 5 of the last frame, while y, free again, goes to 0 + 10.
    EXPECT_EQ(RigAt(), Vector3(5, 10, 0));
}

TEST_F(FollowTargetTest, RangeXClampsTheRigsX) {
    rig->references.target = target;
    rig->useRangeX = true;
    struct Case {
        engine::Vector2 range;
        float targetX, rigX;
    };
    // For the range (5, -5) and a target at 12, the maximum gives -5 and the minimum then lifts it
    // to 5.
    const Case cases[] = {
        {{-5, 5}, 12, 5},
        {{-5, 5}, -12, -5},
        {{-5, 5}, 3, 3},
        // A reversed range: the maximum applies first, then the minimum wins.
        {{5, -5}, 12, 5},
        {{5, -5}, -12, 5},
        {{5, -5}, 0, 5},
    };
    for (const Case& c : cases) {
        rig->rangeX = c.range;
        target->SetPosition(Vector3(c.targetX, 1, 2));
        StepFrames(1);
        EXPECT_EQ(RigAt(), Vector3(c.rigX, 1, 2))
            << c.range.x << ".." << c.range.y << " at " << c.targetX;
    }
}

TEST_F(FollowTargetTest, FollowRotationJumpsOrTurnsOnlyOnLargeChanges) {
    rig->references.target = target;
    rig->followRotation = true;
    rig->references.offsetRotation = Vector3(0, 0, 5);
    target->SetEulerAngles(Vector3(0, 0, 25));
    StepFrames(1);
    EXPECT_NEAR(RigRoll(), 30.0f, 1e-3f) << "without smoothing the rotation is copied at once";

    rig->smoothRotation = true;
    rig->references.offsetRotation = Vector3(0, 0, 0);
    // Back to no roll, or the rig would already stand at 30 and have nothing to turn through.
    rig->transform().SetRotation(engine::Identity());
    target->SetEulerAngles(Vector3(0, 0, 30));
    // Two frames are 0.067 s, well inside the turn; the wide bounds leave its easing open.
    StepFrames(2);
    // The first smoothed call always starts a half-second turn.
    EXPECT_GT(RigRoll(), 1.0f);
    EXPECT_LT(RigRoll(), 29.0f);
    StepSeconds(0.6f);
    EXPECT_NEAR(RigRoll(), 30.0f, 1e-2f);

    target->SetEulerAngles(Vector3(0, 0, 38));  // 8 degrees: no new turn
    StepSeconds(0.6f);
    EXPECT_NEAR(RigRoll(), 30.0f, 1e-2f);

    // Measured from the 30 where the rig stands: from the target's last 38 it would be only 7
    // degrees, less than the 8 that started nothing.
    target->SetEulerAngles(Vector3(0, 0, 45));  // 15 degrees: a new turn
    StepSeconds(0.6f);
    EXPECT_NEAR(RigRoll(), 45.0f, 1e-2f);
}

TEST_F(FollowTargetTest, DestroyedTargetStopsTheRig) {
    rig->references.target = target;
    target->SetPosition(Vector3(1, 2, 3));
    StepFrames(1);
    ASSERT_EQ(moves, 1);
    // From here on the fixture's target pointer dangles, so the checks below use plain numbers.
    // The rig's reference is not cleared by hand; Target() has to notice the loss and give null.
    scene().DestroyImmediate(target->gameObject());
    StepFrames(2);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(RigAt(), Vector3(1, 2, 3));
    EXPECT_EQ(rig->Target(), nullptr);
}

}  // namespace
}  // namespace ui
