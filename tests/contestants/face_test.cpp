#include <gtest/gtest.h>

#include <algorithm>

#include "contestants/character.h"
#include "contestants/character_face.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game_fixture.h"

namespace contestants {
namespace {

class FaceTest : public testing_support::GameFixture {
protected:
    CharacterFace& Face(Character& c) {
        return *c.gameObject().GetComponentInChildren<CharacterFace>();
    }
};

TEST_F(FaceTest, EyesBlinkASquashGreetsAPickUpAndDeathClosesThem) {
    StepFrames(1);
    StartPlay();
    CharacterFace& face = Face(player());
    ASSERT_EQ(face.references.Eyes.size(), 2u);
    const float open = face.references.Eyes[0]->localScale().y;

    // Within one blink interval the eyes shut once, briefly, and open again.
    int shut = 0, frames = 0;
    for (; frames < static_cast<int>(face.blinkInterval / kFrameTime) + 2; ++frames) {
        StepFrames(1);
        shut += face.eyesClosed() > 0.5f;
    }
    EXPECT_GE(shut, 1);
    EXPECT_LE(shut, 4);
    StepFrames(1);

    // A pick-up: the body squashes for a moment, eyes wide open, then all is back at rest.
    const int before = player().Score();
    player().AddScore();
    ASSERT_GT(player().Score(), before);
    float deepest = 0.0f, brightest = 0.0f;
    for (int i = 0; i < 6; ++i) {
        StepFrames(1);
        deepest = std::max(deepest, face.squash());
        brightest = std::max(brightest, face.flash());
        EXPECT_GE(face.references.Eyes[0]->localScale().y, open * 0.99f);
    }
    EXPECT_GT(deepest, 0.5f);
    EXPECT_GT(brightest, 0.3f);
    StepSeconds(face.reactLength);
    EXPECT_EQ(face.squash(), 0.0f);
    EXPECT_EQ(face.flash(), 0.0f);
    // The body's tint is back to plain once the flash is over.
    engine::MaterialPropertyBlock block;
    face.references.Squash[0]->gameObject().GetComponent<engine::MeshRenderer>()->GetPropertyBlock(
        block);
    const engine::Color* tint = block.properties().FindColor("_Color");
    ASSERT_NE(tint, nullptr);
    EXPECT_FLOAT_EQ(tint->r, 1.0f);

    // Only the player's body carries the outline.
    for (Character* c : spawner().Characters()) {
        const auto* torso = c->gameObject().GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(torso, nullptr);
        EXPECT_EQ(torso->secondPass != nullptr, c == &player()) << c->PlayerID();
    }

    player().Die();
    StepFrames(2);
    EXPECT_GT(face.eyesClosed(), 0.8f);
    EXPECT_LT(face.references.Eyes[0]->localScale().y, open * 0.3f);
}

}  // namespace
}  // namespace contestants
