/*
 * Builds small hierarchies in the fixture's scene and checks how world values follow from local
 * ones, what reparenting keeps, how sibling order behaves when children leave or move, and what a
 * batched move tells its observers. Expected positions are worked out by hand from quarter turns,
 * in which a yaw of 90 takes forward to right and right to backward. The fixture's scene creates
 * the objects, so the tests hold references and pointers to transforms and do not delete them.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "expect_near.h"
#include "scene_fixture.h"

namespace engine {
namespace {

// Copies the children into a vector, so that a whole order can be compared at once, by identity
// and not by name.
std::vector<Transform*> Kids(const Transform& t) {
    return {t.children().begin(), t.children().end()};
}

constexpr testing_support::VectorNear ExpectNear{1e-4f};

class TransformTest : public testing_support::SceneFixture {
protected:
    // A null parent puts the new object at the root of the scene.
    Transform& Node(const char* name, Transform* parent = nullptr) {
        return scene().CreateGameObject(name, parent).transform();
    }
};

TEST_F(TransformTest, WorldValuesComposeThroughTheHierarchyAndFollowParentMoves) {
    Transform& p = Node("p");
    Transform& c = Node("c", &p);
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(Euler(0, 90, 0));
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by (10, 0,
    // 0).
    ExpectNear(c.position(), {12, 0, 0});
    ExpectNear(c.forward(), {1, 0, 0});
    ExpectNear(c.right(), {0, 0, -1});

    // Taken after the world values were read, so the parent's move has to mark an already computed
    // child as changed although its local values stay the same.
    const uint32_t stamp = c.changeStamp();
    p.SetLocalPosition({0, 5, 0});
    EXPECT_NE(c.changeStamp(), stamp);
    ExpectNear(c.position(), {2, 5, 0});
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
    Transform& p = Node("p");
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalRotation(Euler(20, 40, 60));
    p.SetLocalScale({1, 2, 3});
    const Vector3 pt(4, -5, 6);
    ExpectNear(p.InverseTransformPoint(p.TransformPoint(pt)), pt);
    ExpectNear(p.InverseTransformDirection(p.TransformDirection(pt)), pt);
    // Scale comes before rotation: local y grows by its own factor of 2 and is then turned onto
    // p's up.
    ExpectNear(p.TransformVector({0, 1, 0}), p.up() * 2.0f);
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValuesAsAsked) {
    Transform& p = Node("p");
    p.SetPositionAndRotation({5, 0, 0}, Euler(0, 90, 0));
    Transform& a = Node("a");
    a.SetPosition({5, 0, 3});
    a.SetParent(&p, true);
    ExpectNear(a.position(), {5, 0, 3});
    // The world offset from p is (0, 0, 3). Under a yaw of 90 local right points to -z, so
    // reaching +3 on z takes -3 on local x.
    ExpectNear(a.localPosition(), {-3, 0, 0});

    Transform& b = Node("b");
    b.SetLocalPosition({0, 0, 1});
    b.SetParent(&p, false);
    ExpectNear(b.localPosition(), {0, 0, 1});
    // With the local values kept, the parent's turn takes (0, 0, 1) to (1, 0, 0), and its place
    // adds 5.
    ExpectNear(b.position(), {6, 0, 0});

    b.SetParent(nullptr, true);
    ExpectNear(b.position(), {6, 0, 0});
    EXPECT_EQ(p.childCount(), 1u);
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform& p = Node("p");
    Transform& a = Node("a", &p);
    Transform& b = Node("b", &p);
    Transform& c = Node("c", &p);
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    c.SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), &c);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    a.SetAsLastSibling();
    EXPECT_EQ(p.GetChild(2), &a);
    // An index past the end means the last place: the order goes from c, b, a to c, a, b.
    b.SetSiblingIndex(99);
    EXPECT_EQ(p.GetChild(2), &b);
}

// Children leaving from anywhere (a dead character's hair goes head first) keep the rest in
// order, whichever accessor reads them next.
TEST_F(TransformTest, ChildrenLeavingFromAnywhereKeepTheOthersInOrder) {
    Transform& p = Node("p");
    std::vector<Transform*> kids;
    for (int i = 0; i < 40; ++i)
        kids.push_back(&Node(("k" + std::to_string(i)).c_str(), &p));
    std::vector<Transform*> kept;
    for (int i = 0; i < 40; ++i) {
        // Takes out 1, 4, 7 and so on up to 37 from the middle, and 39 as well, which the modulo
        // alone would keep, so that the last child leaves too.
        if (i % 3 == 1 || i == 39) {
            kids[static_cast<size_t>(i)]->SetParent(nullptr);
        } else {
            kept.push_back(kids[static_cast<size_t>(i)]);
        }
        // Read in between: a sibling index, a count and a lookup by name.
        if (i == 10) {
            // By now 1, 4, 7 and 10 are gone. All four stood before 12, so it moves down to 8, and
            // 36 of the 40 remain.
            EXPECT_EQ(kids[12]->GetSiblingIndex(), 8);
            EXPECT_EQ(p.childCount(), 36u);
            EXPECT_EQ(p.Find("k3"), kids[3]);
            EXPECT_EQ(p.Find("k4"), nullptr);
        }
    }
    EXPECT_EQ(p.childCount(), kept.size());
    EXPECT_EQ(Kids(p), kept);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(p.GetChild(i), kept[i]);
        EXPECT_EQ(kept[i]->GetSiblingIndex(), static_cast<int>(i));
    }
    // The whole family from the front, then one more joins: it comes last.
    for (Transform* k : kept)
        k->SetParent(nullptr);
    EXPECT_EQ(p.childCount(), 0u);
    EXPECT_TRUE(p.children().empty());
    Transform& late = Node("late", &p);
    EXPECT_EQ(late.GetSiblingIndex(), 0);
    EXPECT_EQ(Kids(p), std::vector<Transform*>{&late});
}

// A child that moves among holes left by others lands where it was asked.
TEST_F(TransformTest, SiblingOrderCanBeChangedAfterOthersLeft) {
    Transform& p = Node("p");
    Transform& a = Node("a", &p);
    Transform& b = Node("b", &p);
    Transform& c = Node("c", &p);
    Transform& d = Node("d", &p);
    b.SetParent(nullptr);
    d.SetAsFirstSibling();
    // Without b the order is a, c, d, and d then moves to the front.
    EXPECT_EQ(Kids(p), (std::vector<Transform*>{&d, &a, &c}));
    a.SetParent(nullptr);
    c.SetSiblingIndex(0);
    EXPECT_EQ(Kids(p), (std::vector<Transform*>{&c, &d}));
    EXPECT_EQ(d.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
    Transform& p = Node("p");
    Transform& c = Node("c", &p);
#ifdef NDEBUG
    p.SetParent(&c);
    EXPECT_EQ(p.parent(), nullptr);
#else
    // With assertions on, the same call must end the process with a message that mentions the
    // cycle; the release branch expects p to stay a root.
    EXPECT_DEATH(p.SetParent(&c), "cycle");
#endif
}

TEST_F(TransformTest, ParentActivationFlowsToChildrenWhenReparented) {
    Transform& off = Node("off");
    off.gameObject().SetActive(false);
    Transform& c = Node("c");
    // The object's own active flag is not touched here, so its state in the hierarchy has to
    // follow the parent both ways.
    c.SetParent(&off);
    EXPECT_FALSE(c.gameObject().activeInHierarchy());
    c.SetParent(nullptr);
    EXPECT_TRUE(c.gameObject().activeInHierarchy());
}

// The hot fields fit the first 64 bytes, which is one cache line only if the object starts on one.
TEST_F(TransformTest, EveryTransformStartsOnACacheLine) {
    // A hundred objects are tried, as a single one could land on a multiple of 64 by chance.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(reinterpret_cast<uintptr_t>(&Node("n")) % 64, 0u) << "transform " << i;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Logs every move it is told of, by cookie, into a log shared between observers.
class MoveLog final : public TransformObserver {
public:
    explicit MoveLog(std::vector<uint32_t>& log) : _log(log) {}
    void TransformMoved(const Transform& t, uint32_t cookie, bool) override {
        // The position is read during the call, so a notice sent before the world values are up to
        // date would record the old place.
        _log.push_back(cookie);
        positions.push_back(t.position());
    }
    std::vector<Vector3> positions;

private:
    // Held by reference, so the vector must outlive the observer.
    std::vector<uint32_t>& _log;
};

TEST_F(TransformTest, APositionBatchMovesAsSetPositionDoesAndTellsObserversInOrder) {
    std::vector<uint32_t> log;
    MoveLog x(log), y(log);
    Transform& container = Node("container");  // at the origin: its world is the identity
    Transform& turned = Node("turned");
    turned.SetPositionAndRotation({3, 0, 0}, Euler(0, 90, 0));
    // The first four cover a root, a child of an identity parent, a child of a turned parent and a
    // root with a child of its own.
    std::vector<Transform*> ts{&Node("root"), &Node("in container", &container),
                               &Node("under turned", &turned), &Node("with child")};
    Transform& grandchild = Node("grandchild", ts[3]);
    grandchild.SetLocalPosition({0, 1, 0});
    for (int i = 0; i < 70; ++i)  // more than one run of the batch
        ts.push_back(&Node("many"));
    std::vector<Vector3> targets;
    std::vector<Quaternion> rotations;
    std::vector<uint32_t> stamps;
    for (size_t i = 0; i < ts.size(); ++i) {
        // The cookie is the index in the batch. Observers alternate as x, y, x, so a batch that
        // told one observer everything before the other would break the order 0, 1, 2 in the
        // shared log.
        ts[i]->SetObserver(i % 3 == 1 ? &y : &x, static_cast<uint32_t>(i));
        targets.push_back({static_cast<float>(i), 0.5f, -static_cast<float>(i)});
        rotations.push_back(ts[i]->rotation());
        stamps.push_back(ts[i]->changeStamp());
    }
    log.clear();
    SetPositions(ts, targets);
    ASSERT_EQ(log.size(), ts.size());
    for (size_t i = 0; i < ts.size(); ++i) {
        EXPECT_EQ(log[i], i);
        ExpectNear(ts[i]->position(), targets[i]);
        ExpectNear(Vector3(ts[i]->localToWorldMatrix()[3]), targets[i]);
        ExpectNear(ts[i]->InverseTransformPoint(targets[i]), {0, 0, 0});
        // For unit quaternions a dot product near 1 means the same rotation with the same sign.
        EXPECT_NEAR(glm::dot(ts[i]->rotation(), rotations[i]), 1.0f, 1e-5f) << i;
        EXPECT_NE(ts[i]->changeStamp(), stamps[i]);
    }
    // The grandchild is not in the batch; it has to follow its parent, which is not turned, so its
    // offset stays (0, 1, 0).
    ExpectNear(grandchild.position(), targets[3] + Vector3(0, 1, 0));
    // Observers read the new place as they are told.
    ExpectNear(x.positions[0], targets[0]);
    // Index 1 is the first with i % 3 == 1, so it is the first move y hears of.
    ExpectNear(y.positions[0], targets[1]);
    for (Transform* t : ts)
        t->SetObserver(nullptr, 0);  // the observers go before the scene does
}

}  // namespace
}  // namespace engine
