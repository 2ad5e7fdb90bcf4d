#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "engine/core/slab_pool.h"
#include "engine/physics/physics.h"
#include "engine/render/tube_renderer.h"

namespace contestants {
namespace {

size_t SlabsOfAllPools() {
    size_t n = 0;
    for (const engine::SlabPoolBase* pool : engine::SlabPools())
        n += pool->slabCount();
    return n;
}

class HairTest : public testing_support::ArenaFixture {
protected:
    // The largest deviation from HairGap along every strand of character i.
    float WorstGapError(int i) {
        float worst = 0.0f;
        const float gap = match::GameManager::Constants().HairGap;
        for (int k = 0; k < 4; ++k)
            for (size_t j = 1; j < strand(i, k).size(); ++j) {
                const float d = glm::distance(At(i, k, j), At(i, k, j - 1));
                worst = std::max(worst, std::abs(d - gap));
            }
        return worst;
    }
    // Where segment j of strand k of character i is (the segment objects are written only
    // where something reads them; the hair says where each is).
    engine::Vector3 At(int i, int k, size_t j) { return hair(i).SegmentPosition(k, j); }
};

TEST_F(HairTest, StrandsStartWithOneSegmentPerGapInTheInitialLength) {
    const struct {
        float initSize;
        size_t segments;
    } cases[] = {{5.0f, 10}, {5.2f, 11}, {0.0f, 0}, {-1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initSize);
        constants.HairInitSize = c.initSize;
        constants.EnnemySpawnScoreMax = 1;  // no head start, so the count is the initial one
        Build();
        ASSERT_EQ(hair(0).hairList().size(), 4u);
        for (const auto& s : hair(0).hairList())
            EXPECT_EQ(s.size(), c.segments) << c.initSize;
    }
}

TEST_F(HairTest, ANewStrandHangsAlongTheDownDirectionThenRunsBackOnTheFloor) {
    constants.HairDownDir = {0, -1, 0};
    Build();
    const auto& s = strand(0);
    ASSERT_EQ(s.size(), 10u);
    bool reachedFloor = false;
    for (size_t j = 1; j < s.size(); ++j) {
        const engine::Vector3 a = s[j - 1]->transform().position(),
                              b = s[j]->transform().position();
        EXPECT_GE(b.y, 0.0f);
        if (a.y == 0.0f) {
            reachedFloor = true;
            EXPECT_NEAR(b.z - a.z, -0.5f, 1e-4);  // straight back along -z
        }
    }
    EXPECT_TRUE(reachedFloor);
}

TEST_F(HairTest, TheFollowPassKeepsEveryLinkOneGapLongWhateverTheHeadDoes) {
    Build();
    Play();
    for (int step = 0; step < 40; ++step) {
        character(0).Translate({std::sin(step * 0.4f), 0, std::cos(step * 0.3f)});
        StepFrames(1);
        ASSERT_LT(WorstGapError(0), 1e-3f) << step;
    }
}

TEST_F(HairTest, RunningHairHangsFromTheHeadAndTrailsOnTheFloor) {
    Build();
    for (int i = 0; i < 6; ++i)
        hair(0).AddHair();
    Play();
    for (int step = 0; step < 90; ++step) {
        character(0).Translate({0, 0, 1});
        StepFrames(1);
    }
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(strand(0, k).size(), 40u);
        for (size_t j = 20; j < 40; ++j)
            EXPECT_LT(At(0, k, j).y, 0.05f) << j;
    }
    EXPECT_LT(WorstGapError(0), 1e-3f);
}

TEST_F(HairTest, ASegmentOnItsPredecessorStaysThereAndTheRestStillFollows) {
    Build();
    hair(0).MoveSegment(1, 3, At(0, 1, 2));
    hair(0).FollowPass();
    EXPECT_LT(glm::distance(At(0, 1, 3), At(0, 1, 2)), 1e-5f);
    EXPECT_NEAR(glm::distance(At(0, 1, 4), At(0, 1, 3)), 0.5f, 1e-4);
}

TEST_F(HairTest, ThePassOverSeveralCharactersGivesWhatEachOwnPassGives) {
    constexpr int kCount = 5;
    constants.PlayerCount = kCount;
    Build();
    // Uneven lengths, so that chains leave the group of four at different rows, and a fifth
    // character that walks alone.
    hair(1).AddHair();
    hair(2).AddHair();
    hair(2).AddHair();
    Play();
    for (int step = 0; step < 10; ++step) {
        for (int i = 0; i < kCount; ++i)
            character(i).Translate({std::sin(step * 0.5f + i), 0, 1});
        StepFrames(1);
    }
    std::vector<std::vector<std::vector<engine::Vector3>>> start(kCount);
    for (int i = 0; i < kCount; ++i)
        for (int k = 0; k < 4; ++k) {
            start[static_cast<size_t>(i)].emplace_back();
            for (size_t j = 0; j < strand(i, k).size(); ++j)
                start[static_cast<size_t>(i)].back().push_back(At(i, k, j));
        }
    auto tubes = [&] {
        std::vector<std::vector<engine::Vector3>> out;
        for (int i = 0; i < kCount; ++i)
            for (const engine::TubeRenderer* t : hair(i).tubes())
                out.push_back(t->points());
        return out;
    };
    std::vector<CharacterHair*> all;
    for (int i = 0; i < kCount; ++i)
        all.push_back(&hair(i));
    CharacterHair::FollowAndRefreshTubes(all);
    const auto together = tubes();
    for (int i = 0; i < kCount; ++i)
        for (int k = 0; k < 4; ++k)
            for (size_t j = 0; j < start[static_cast<size_t>(i)][static_cast<size_t>(k)].size();
                 ++j)
                hair(i).MoveSegment(k, j, start[static_cast<size_t>(i)][static_cast<size_t>(k)][j]);
    for (int i = 0; i < kCount; ++i) {
        hair(i).FollowChain();
        hair(i).RefreshTubes();
    }
    EXPECT_EQ(tubes(), together);
    EXPECT_NE(strand(2).size(), strand(0).size());
}

TEST_F(HairTest, AddHairGrowsEveryStrandStraightOutOfItsTip) {
    constants.EnnemySpawnScoreMax = 1;
    Build();
    const auto before = strand(0).size();
    const engine::Vector3 tip = strand(0).back()->transform().position();
    const engine::Vector3 dir = glm::normalize(tip - strand(0)[before - 2]->transform().position());
    hair(0).AddHair();
    for (const auto& s : hair(0).hairList())
        EXPECT_EQ(s.size(), before + 5);
    for (int n = 1; n <= 5; ++n) {
        const engine::Vector3 p =
            strand(0)[before - 1 + static_cast<size_t>(n)]->transform().position();
        EXPECT_LT(glm::distance(p, tip + dir * (0.5f * n)), 1e-4f);
    }
}

// The strands' lists grow between frames, ahead of need: a pick-up taken in a frame finds room
// for its segments, in the strands and in the tubes, however long the hair has grown.
TEST_F(HairTest, APickUpsSegmentsFindRoomLeftByTheFramesBefore) {
    constants.EnnemySpawnScoreMax = 1;
    Build();
    StepFrames(2);  // play before the first pick-up
    // Where each list keeps its items: it moves only if the list grew.
    const auto places = [this] {
        std::vector<const void*> at;
        for (const auto& s : hair(0).hairList())
            at.push_back(s.data());
        for (const engine::TubeRenderer* t : hair(0).tubes())
            at.push_back(t->points().data());
        at.push_back(hair(0).references.Container->children().data());
        return at;
    };
    for (int pickUp = 0; pickUp < 120; ++pickUp) {
        StepFrames(1);
        const std::vector<const void*> before = places();
        const size_t slabs = SlabsOfAllPools();
        hair(0).AddHair();
        StepFrames(1);
        const std::vector<const void*> after = places();
        ASSERT_EQ(after, before) << "a list grew in the frame of pick-up " << pickUp << ", at "
                                 << strand(0).size() << " segments";
        // The new segments' objects take blocks set aside before, not fresh slabs.
        ASSERT_EQ(SlabsOfAllPools(), slabs) << "at pick-up " << pickUp;
    }
}

TEST_F(HairTest, TubesRunFromTheTailTipToTheStartPointOnTheHead) {
    Build();
    StepFrames(1);
    const auto& tubes = hair(0).tubes();
    ASSERT_EQ(tubes.size(), 4u);
    const engine::Transform& root = character(0).transform();
    for (size_t t = 0; t < 4; ++t) {
        const auto& pts = tubes[t]->points();
        const auto& s = hair(0).hairList()[t];
        ASSERT_EQ(pts.size(), s.size() + 2);
        EXPECT_LT(glm::distance(root.TransformPoint(pts.front()),
                                At(0, static_cast<int>(t), s.size() - 1)),
                  1e-3f);
        EXPECT_LT(
            glm::distance(root.TransformPoint(pts[s.size() - 1]), At(0, static_cast<int>(t), 0)),
            1e-3f);
    }
}

TEST_F(HairTest, ABotsHairExistsBeforeItsHeadStart) {
    Build();
    // Every point of the head start grew the hair that was already there.
    EXPECT_EQ(strand(1).size(), 10u + 5u * static_cast<size_t>(character(1).Score()));
    EXPECT_EQ(character(0).Score(), 0);
}

TEST_F(HairTest, ADeadCharactersSegmentsAreOutOfReachFromTheFrameTheyAreShed) {
    Build();
    Play();
    engine::Transform* container = hair(1).references.Container;
    ASSERT_NE(container, nullptr);
    std::vector<engine::Vector3> spots;
    for (int k = 0; k < 4; ++k)
        for (size_t j = 0; j < strand(1, k).size(); j += 3)
            spots.push_back(At(1, k, j));
    const std::vector<Hair*> shed = strand(1);
    const int others = Count("Hair") - static_cast<int>(4 * shed.size());
    const engine::Ref<engine::GameObject> first(shed.front()->gameObject());
    character(1).Die();
    for (int i = 0; i < 300 && !hair(1).hairList().empty(); ++i)
        StepFrames(1);
    ASSERT_TRUE(hair(1).hairList().empty());

    // Right after the frame of the shed, before any of them is torn down or freed: not by tag,
    // name or type, not under their container, not in the physics.
    EXPECT_FALSE(first);
    EXPECT_EQ(Count("Hair"), others);
    for (Hair* h : scene().FindObjectsOfType<Hair>(true))
        EXPECT_EQ(h->Owner(), &character(0));
    EXPECT_EQ(container->childCount(), 0u);
    EXPECT_EQ(container->Find("Hair"), nullptr);
    for (const engine::Vector3& p : spots)
        for (engine::Collider* c : engine::Physics::OverlapSphere(p, 0.3f))
            if (const Hair* h = c->GetComponent<Hair>()) {
                EXPECT_EQ(h->Owner(), &character(0));
            }
}

}  // namespace
}  // namespace contestants
