#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "physics_fixture.h"

namespace engine {
namespace {

using Contacts = std::vector<std::string>;

class TriggersTest : public PhysicsFixture {};

TEST_F(TriggersTest, AContactBeginsOnceAndAgainOnlyAfterTheCollidersSeparate) {
    GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
    Body(body);
    Listen(body);
    GameObject& pick = Object("pick", {0.6f, 0.5f, 0}, kCollectableLayer);
    Sphere(pick, 0.25f, true);
    Listen(pick);

    Step();
    EXPECT_EQ(contacts, (Contacts{"body<-pick", "pick<-body"}));
    Step();
    Step();
    EXPECT_EQ(contacts.size(), 2u) << "no new event while they keep overlapping";

    pick.transform().SetPosition({3, 0.5f, 0});
    Step();
    pick.transform().SetPosition({0.6f, 0.5f, 0});
    Step();
    EXPECT_EQ(contacts, (Contacts{"body<-pick", "pick<-body", "body<-pick", "pick<-body"}));
}

TEST_F(TriggersTest, HairNeverPairsWithHairButMeetsCharactersInCreationOrder) {
    GameObject& s1 = Object("s1", {0, 0.25f, 0}, kHairLayer);
    Sphere(s1, 0.25f, true);
    Listen(s1);
    GameObject& s2 = Object("s2", {0.3f, 0.25f, 0}, kHairLayer);
    Sphere(s2, 0.25f, true);
    Listen(s2);
    Step();
    EXPECT_TRUE(contacts.empty());

    // A body arriving on both segments meets each once, the older segment first.
    GameObject& body = Object("body", {0.15f, 0, 0.2f}, kCharacterLayer);
    Body(body);
    Listen(body);
    Step();
    EXPECT_EQ(contacts, (Contacts{"s1<-body", "body<-s1", "s2<-body", "body<-s2"}));
}

// Moves its object onto `target` in a chosen fixed step and notes that step.
class MoveInFixedUpdate final : public Component {
public:
    int moveOnStep = 3;
    int step = 0;
    int movedOn = -1;
    Vector3 target{0.0f};
    void FixedUpdate() override {
        if (++step == moveOnStep) {
            transform().SetPosition(target);
            movedOn = step;
        }
    }
};

class StepOfContact final : public Component {
public:
    const MoveInFixedUpdate* mover = nullptr;
    int contactOn = -1;
    void OnTriggerEnter(Collider&) override { contactOn = mover->step; }
};

TEST_F(TriggersTest, ATriggerMovedByCodeIntoABodyIsReportedInTheStepItArrives) {
    GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
    Body(body, /*trigger=*/false);
    auto& rb = body.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    GameObject& seg = Object("seg", {10, 0.25f, 0}, kHairLayer);
    Sphere(seg, 0.25f, true);
    seg.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& mover = seg.AddComponent<MoveInFixedUpdate>();
    mover.target = {0.5f, 0.25f, 0};
    auto& probe = body.AddComponent<StepOfContact>();
    probe.mover = &mover;
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(mover.movedOn, 3);
    EXPECT_EQ(probe.contactOn, 3);
}

TEST_F(TriggersTest, DisablingDeactivatingOrDestroyingEndsOverlapsSilently) {
    GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
    Body(body);
    Listen(body);
    GameObject& a = Object("a", {0.6f, 0.5f, 0}, kCollectableLayer);
    auto& ca = Sphere(a, 0.25f, true);
    GameObject& b = Object("b", {-0.6f, 0.5f, 0}, kCollectableLayer);
    Sphere(b, 0.25f, true);
    GameObject& c = Object("c", {0, 0.5f, 0.6f}, kCollectableLayer);
    Sphere(c, 0.25f, true);
    Step();
    EXPECT_EQ(contacts, (Contacts{"body<-a", "body<-b", "body<-c"}));
    contacts.clear();

    ca.SetEnabled(false);
    b.SetActive(false);
    scene().DestroyImmediate(c);
    Step();
    EXPECT_TRUE(contacts.empty());
    EXPECT_EQ(world().contactCount(), 0u);

    // Coming back in the same place is a new contact; so is a quick off-and-on between steps.
    ca.SetEnabled(true);
    b.SetActive(true);
    Step();
    EXPECT_EQ(contacts, (Contacts{"body<-a", "body<-b"}));
    ca.SetEnabled(false);
    ca.SetEnabled(true);
    Step();
    EXPECT_EQ(contacts.back(), "body<-a");
    EXPECT_EQ(contacts.size(), 3u);
}

TEST_F(TriggersTest, AShedObjectLeavesThePhysicsAtOnceAsDestroyImmediateTakesIt) {
    struct Seen {
        Contacts contacts;
        std::vector<std::string> found;
        size_t colliders = 0, bodies = 0;
        bool operator==(const Seen&) const = default;
    };
    const auto play = [this](bool shed) {
        SetUp();
        contacts.clear();
        GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
        Body(body);
        Listen(body);
        std::vector<GameObject*> segs;
        const auto segment = [&](const std::string& name, float x) {
            GameObject& s = Object(name, {x, 0.25f, 0}, kHairLayer);
            Sphere(s, 0.25f, true);
            s.AddComponent<Rigidbody>().SetIsKinematic(true);
            Listen(s);
            segs.push_back(&s);
        };
        for (int i = 0; i < 6; ++i)
            segment("s" + std::to_string(i), 0.3f * static_cast<float>(i) - 0.6f);
        Step();
        for (int i : {1, 2, 4}) {
            if (shed) {
                scene().Shed(*segs[static_cast<size_t>(i)]);
            } else {
                scene().DestroyImmediate(*segs[static_cast<size_t>(i)]);
            }
        }
        Seen seen;
        for (Collider* c : Physics::OverlapSphere({0, 0.25f, 0}, 5.0f, 1u << kHairLayer))
            seen.found.push_back(c->gameObject().name());
        seen.colliders = world().colliderCount();
        seen.bodies = world().bodyCount();
        // Newcomers take the freed places and meet the body; the shed ones meet nothing.
        for (int i = 0; i < 4; ++i)
            segment("n" + std::to_string(i), 0.2f * static_cast<float>(i) - 0.3f);
        for (int i = 0; i < 4; ++i)
            Step();
        seen.contacts = contacts;
        return seen;
    };
    const Seen immediate = play(false);
    const Seen shed = play(true);
    EXPECT_EQ(shed.found, (std::vector<std::string>{"s0", "s3", "s5"}));
    EXPECT_EQ(shed.colliders, 4u);
    EXPECT_EQ(shed.bodies, 3u);
    EXPECT_TRUE(shed == immediate);
    EXPECT_EQ(shed.contacts, immediate.contacts);
}

// A shed frees its colliders' slots at once but clears their grid entries and rows over the next
// frames. Meanwhile and after, every query, every contact and every newcomer (taking the freed
// slots, some shed again before their slots were cleared) must come out as they do when the
// segments are destroyed at once. The shed is larger than the world clears in one frame, and
// leaves the hair layer with fewer live members than the pick-ups' layer (though more in all),
// so the pair search walks the other layer from then on.
TEST_F(TriggersTest, ABigShedIsSeenByNothingWhileItsSlotsWaitToBeCleared) {
    struct Seen {
        std::vector<std::string> log;  // queries' answers and the colliders' count, frame by frame
        Contacts contacts;
        bool operator==(const Seen&) const = default;
    };
    const auto play = [this](bool shed) {
        SetUp();
        contacts.clear();
        Seen seen;
        std::mt19937 places(3);
        std::uniform_real_distribution<float> unit(-20.0f, 20.0f);
        const auto segment = [&](const std::string& name) {
            GameObject& s = Object(name, {unit(places), 0.25f, unit(places)}, kHairLayer);
            Sphere(s, 0.25f, true);
            s.AddComponent<Rigidbody>().SetIsKinematic(true);
            Listen(s);
            return &s;
        };
        std::vector<GameObject*> hair;
        for (int i = 0; i < 4000; ++i)
            hair.push_back(segment("h" + std::to_string(i)));
        for (int i = 0; i < 600; ++i)
            Sphere(Object("p" + std::to_string(i), {unit(places), 0.25f, unit(places)},
                          kCollectableLayer),
                   0.2f, true);
        GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
        Body(body);
        Listen(body);
        Step();
        const auto look = [&] {
            std::string line = std::to_string(world().colliderCount()) + ":";
            for (const Vector3 at : {Vector3(0, 0.25f, 0), Vector3(7, 0.25f, -3)})
                for (Collider* c : Physics::OverlapSphere(at, 3.0f))
                    line += " " + c->gameObject().name();
            line += Physics::CheckSphere({-9, 0.25f, 9}, 1.0f, 1u << kHairLayer) ? " hit" : " none";
            for (const RaycastHit& h :
                 Physics::BoxCastAll({-20, 0.5f, 0}, {1, 0.5f, 1}, Identity(), {1, 0, 0}, 40.0f))
                line += " " + h.collider->gameObject().name();
            seen.log.push_back(line);
        };
        std::vector<GameObject*> gone(hair.begin(), hair.begin() + 3700);
        std::shuffle(gone.begin(), gone.end(), places);
        if (shed) {
            scene().Shed(gone);
        } else {
            for (GameObject* go : gone)
                scene().DestroyImmediate(*go);
        }
        look();
        for (int frame = 0; frame < 5; ++frame) {
            std::vector<GameObject*> fresh;
            for (int i = 0; i < 150; ++i)
                fresh.push_back(segment("n" + std::to_string(frame) + "." + std::to_string(i)));
            look();
            if (frame == 1) {
                // Shed again while the slots they took may still wait to be cleared.
                std::vector<GameObject*> again(fresh.begin(), fresh.begin() + 100);
                if (shed) {
                    scene().Shed(again);
                } else {
                    for (GameObject* go : again)
                        scene().DestroyImmediate(*go);
                }
                look();
            }
            body.transform().SetPosition({-15.0f + 6.0f * static_cast<float>(frame), 0, 2});
            Step();
            look();
        }
        seen.contacts = contacts;
        return seen;
    };
    const Seen immediate = play(false);
    const Seen shed = play(true);
    ASSERT_EQ(shed.log.size(), immediate.log.size());
    for (size_t i = 0; i < shed.log.size(); ++i)
        EXPECT_EQ(shed.log[i], immediate.log[i]) << "look " << i;
    EXPECT_EQ(shed.contacts, immediate.contacts);
    EXPECT_FALSE(immediate.contacts.empty());
}

// A big death registers its pick-ups all in one frame: the frames before must have left room, so
// that frame never grows (and copies) the slot arrays.
TEST_F(TriggersTest, TheSlotArraysGrowAtAFramesEndAheadOfABigDrop) {
    auto drop = [&](int n, float z) {
        for (int i = 0; i < n; ++i) {
            const Vector3 at(0.5f * static_cast<float>(i % 100), 0,
                             z + static_cast<float>(i / 100));
            Sphere(Object("p", at, kCollectableLayer), 0.2f, true);
        }
    };
    // Quiet frames grow the arrays one at a time.
    const auto quietFrames = [&] {
        for (int i = 0; i < 40; ++i)
            Step();
    };
    drop(6000, 0);
    quietFrames();
    const size_t room = world().colliderCapacity();
    EXPECT_GE(room, world().colliderCount() * 3 / 2);
    drop(3000, 100);
    EXPECT_EQ(world().colliderCount(), 9000u);
    EXPECT_EQ(world().colliderCapacity(), room) << "grown in the frame of the drop";
    Step();
    EXPECT_EQ(world().colliderCapacity(), room) << "grown at the end of the drop's frame";
    quietFrames();
    EXPECT_GE(world().colliderCapacity(), 9000u * 3 / 2) << "not grown in the quiet frames after";
}

// Destroys (or sheds) its object at the end of the frame and then moves it onto the body.
class LeaveAndTouch final : public Component {
public:
    Vector3 target{0.0f};
    bool shed = false;
    bool done = false;
    void FixedUpdate() override {
        if (done)
            return;
        done = true;
        if (shed) {
            gameObject().scene().ShedAtFrameEnd(gameObject());
        } else {
            engine::Destroy(&gameObject());
        }
        transform().SetPosition(target);
    }
};

TEST_F(TriggersTest, AnObjectWhoseDestructionIsPendingStillTakesPartThatFrame) {
    for (const bool shed : {false, true}) {
        SCOPED_TRACE(shed ? "shed at the frame's end" : "destroyed");
        SetUp();
        contacts.clear();
        GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
        Body(body);
        Listen(body);
        GameObject& seg = Object("seg", {9, 0.25f, 0}, kHairLayer);
        Sphere(seg, 0.25f, true);
        auto& leave = seg.AddComponent<LeaveAndTouch>();
        leave.target = {0.5f, 0.25f, 0};
        leave.shed = shed;
        const Ref<GameObject> ref(seg);
        Step();
        EXPECT_EQ(contacts, (Contacts{"body<-seg"}));
        EXPECT_FALSE(ref) << "gone at the end of that frame";
        EXPECT_EQ(world().colliderCount(), 1u);
        EXPECT_TRUE(Physics::OverlapSphere({0.5f, 0.25f, 0}, 1.0f, 1u << kHairLayer).empty());
        // A newcomer in its place meets the body as a new contact.
        GameObject& next = Object("next", {0.5f, 0.25f, 0}, kHairLayer);
        Sphere(next, 0.25f, true);
        Step();
        EXPECT_EQ(contacts, (Contacts{"body<-seg", "body<-next"}));
    }
}

// On contact, disables the collider of `victim`.
class DisableOnContact final : public Component {
public:
    Collider* victim = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (victim)
            victim->SetEnabled(false);
    }
};

TEST_F(TriggersTest, APairWhoseColliderAnEarlierHandlerDisabledIsSkipped) {
    GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
    Body(body);
    Listen(body);
    GameObject& first = Object("first", {0.6f, 0.5f, 0}, kCollectableLayer);
    Sphere(first, 0.25f, true);
    GameObject& second = Object("second", {-0.6f, 0.5f, 0}, kCollectableLayer);
    auto& secondCollider = Sphere(second, 0.25f, true);
    Listen(second);
    first.AddComponent<DisableOnContact>().victim = &secondCollider;
    Step();
    EXPECT_EQ(contacts, (Contacts{"body<-first"}));
    // Re-enabled, it meets the body as a new contact.
    secondCollider.SetEnabled(true);
    Step();
    EXPECT_EQ(contacts, (Contacts{"body<-first", "body<-second", "second<-body"}));
}

// Logs its label on contact, and may destroy another component of its object there.
class LabelledLog : public Component {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    Component* destroy = nullptr;
    void OnTriggerEnter(Collider&) override {
        log->push_back(label);
        if (destroy)
            gameObject().scene().DestroyImmediate(*destroy);
    }
};
class InheritsTheHandler final : public LabelledLog {};
class NoHandler final : public Component {};

TEST_F(TriggersTest, EveryComponentWithAHandlerOfItsOwnOrInheritedHearsInOrder) {
    GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
    Body(body);
    body.AddComponent<NoHandler>();
    auto& a = body.AddComponent<LabelledLog>();
    body.AddComponent<NoHandler>();
    auto& b = body.AddComponent<InheritsTheHandler>();
    auto& c = body.AddComponent<LabelledLog>();
    a.label = "a";
    b.label = "b";
    c.label = "c";
    a.log = b.log = c.log = &contacts;
    b.destroy = &c;  // gone before its turn: not called
    GameObject& pick = Object("pick", {0.6f, 0.5f, 0}, kCollectableLayer);
    Sphere(pick, 0.25f, true);
    Step();
    EXPECT_EQ(contacts, (Contacts{"a", "b"}));
    // A handler added to an object that had none, after its collider met others, hears too.
    b.destroy = nullptr;
    pick.transform().SetPosition({5, 0.5f, 0});
    Step();
    auto& d = pick.AddComponent<LabelledLog>();
    d.label = "d";
    d.log = &contacts;
    pick.transform().SetPosition({0.6f, 0.5f, 0});
    Step();
    EXPECT_EQ(contacts, (Contacts{"a", "b", "a", "b", "d"}));
}

TEST_F(TriggersTest, CollidersOfOneBodyNeverMeetEachOtherButSolidsMeetTriggers) {
    GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
    Body(body, /*trigger=*/false);
    Body(body, /*trigger=*/true);
    body.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& blades = scene().CreateGameObject("blades", &body.transform());
    Sphere(blades, 0.8f, true);
    Listen(blades);
    Listen(body);
    GameObject& wall = Object("wall", {0.55f, 1, 0});
    wall.AddComponent<BoxCollider>().SetSize({0.2f, 2, 2});
    Step();
    // The solid wall meets the body's trigger and the blades; solid against solid is Bullet's.
    EXPECT_EQ(contacts, (Contacts{"body<-wall", "blades<-wall"}));
}

TEST_F(TriggersTest, TheLayerMatrixIsSymmetricAndRespectedBothWays) {
    world().IgnoreLayerCollision(kCharacterLayer, kCollectableLayer);
    EXPECT_TRUE(world().GetIgnoreLayerCollision(kCollectableLayer, kCharacterLayer));
    GameObject& body = Object("body", {0, 0, 0}, kCharacterLayer);
    Body(body);
    Listen(body);
    GameObject& pick = Object("pick", {0.6f, 0.5f, 0}, kCollectableLayer);
    Sphere(pick, 0.25f, true);
    Step();
    EXPECT_TRUE(contacts.empty());
    // Moving the pick-up to another layer is picked up in the next step.
    pick.SetLayer(0);
    Step();
    EXPECT_EQ(contacts, (Contacts{"body<-pick"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Records (self id, other id) for every contact it receives.
class PairLog final : public Component {
public:
    std::vector<std::pair<uint64_t, uint64_t>>* log = nullptr;
    Collider* self = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->emplace_back(self->physicsId(), other.physicsId());
    }
};

TEST_F(TriggersTest, BeginsMatchABruteForceReferenceOnARandomMovingScene) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-8.0f, 8.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int layers[] = {0, kCharacterLayer, kCollectableLayer, kHairLayer};
    world().IgnoreLayerCollision(kCollectableLayer, kCollectableLayer);
    std::vector<std::pair<uint64_t, uint64_t>> log;
    std::vector<Collider*> all;
    for (int i = 0; i < 120; ++i) {
        GameObject& go =
            Object("o" + std::to_string(i), {pos(rng), unit(rng), pos(rng)}, layers[i % 4]);
        Collider* c;
        if (i % 5 == 0) {
            auto& b = go.AddComponent<BoxCollider>();
            b.SetSize({unit(rng) * 2 + 0.1f, unit(rng) + 0.1f, unit(rng) * 5 + 0.1f});
            c = &b;
        } else if (i % 5 == 1) {
            auto& cap = go.AddComponent<CapsuleCollider>();
            cap.SetRadius(0.3f + unit(rng) * 0.4f);
            cap.SetHeight(1.0f + unit(rng) * 2.0f);
            cap.SetDirection(i % 3);
            c = &cap;
        } else {
            // Some wider than half a grid cell, which the grid keeps apart.
            c = &Sphere(go, 0.2f + unit(rng) * 1.4f, false);
        }
        c->SetIsTrigger(unit(rng) < 0.6f);
        auto& l = go.AddComponent<PairLog>();
        l.log = &log;
        l.self = c;
        all.push_back(c);
    }
    std::set<std::pair<uint64_t, uint64_t>> touching;  // (lower id, higher id)
    size_t total = 0;
    for (int step = 0; step < 40; ++step) {
        for (Collider* c : all) {
            Transform& t = c->transform();
            t.SetPosition(t.position() + Vector3(pos(rng), 0, pos(rng)) * 0.05f);
            t.SetRotation(t.rotation() * AngleAxis(pos(rng) * 2.0f, {0, 1, 0}));
        }
        log.clear();
        Step();
        std::set<std::pair<uint64_t, uint64_t>> now;
        std::vector<std::pair<uint64_t, uint64_t>> expected;
        for (size_t i = 0; i < all.size(); ++i) {
            for (size_t j = i + 1; j < all.size(); ++j) {
                Collider& a = *all[i];
                Collider& b = *all[j];
                if (!a.isTrigger() && !b.isTrigger())
                    continue;
                if (world().GetIgnoreLayerCollision(a.gameObject().layer(), b.gameObject().layer()))
                    continue;
                if (!physics::Overlap(a.worldShape(), b.worldShape()))
                    continue;
                now.insert({a.physicsId(), b.physicsId()});
                if (!touching.count({a.physicsId(), b.physicsId()})) {
                    expected.emplace_back(a.physicsId(), b.physicsId());
                    expected.emplace_back(b.physicsId(), a.physicsId());
                }
            }
        }
        touching = now;
        // Delivered pair by pair in id order, the lower id's object first.
        std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
            const auto kx = std::minmax(x.first, x.second);
            const auto ky = std::minmax(y.first, y.second);
            if (kx != ky)
                return kx < ky;
            return x.first < y.first;
        });
        ASSERT_EQ(log, expected) << "step " << step;
        total += expected.size();
    }
    EXPECT_GT(total, 100u) << "the scene must actually produce contacts";
}

}  // namespace
}  // namespace engine
