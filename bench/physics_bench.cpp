// Trigger detection and queries on a crowd of hair: 4 capsules running at 11 units/s, each trailing
// four strands of trigger spheres (radius 0.25, 0.5 apart) pulled along like rope, every sphere
// moved every frame. Our grid and Bullet's own broadphase run the same scene side by side.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/uniform_grid.h"

namespace {

using engine::Vector3;

constexpr int kCharacters = 4;
constexpr int kStrands = 4;
constexpr float kGap = 0.5f;
constexpr float kSpeed = 11.0f;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int kCharacterLayer = 8;
constexpr int kHairLayer = 10;
// Sideways offsets of the four strands from the head. The strands lie within 0.35 of each other
// while the spheres have radius 0.25, so hair overlaps hair all the time; each scene below keeps
// hair-hair pairs out of its detection.
const float kOffsets[kStrands] = {-0.175f, 0.175f, -0.04375f, 0.04375f};

// The moving scene as plain positions, shared by both sides so they see the same motion.
struct ChainScene {
    int perStrand = 0;
    // Parallel to `heads`: entry c of each belongs to character c.
    std::vector<float> angle, radius, turn;  // each character runs round its own circle
    std::vector<Vector3> heads;
    std::vector<Vector3> segments;  // character, strand, segment

    explicit ChainScene(int n) {
        // The argument is a total, shared out over 16 strands and rounded down: 4000 gives 250 a
        // strand, 65000 gives 4062 and so 64,992 segments in all. Below 16 each strand still gets
        // one.
        perStrand = std::max(1, n / (kCharacters * kStrands));
        for (int c = 0; c < kCharacters; ++c) {
            angle.push_back(1.57f * static_cast<float>(c));
            radius.push_back(18.0f + 6.0f * static_cast<float>(c));
            turn.push_back(c % 2 ? -1.0f : 1.0f);
            // Head(c) reads angle[c] and radius[c], so it has to come after those pushes. The
            // characters start about a quarter turn apart, on base radii of 18, 24, 30 and 36,
            // neighbours running in opposite directions.
            heads.push_back(Head(c));
        }
        segments.resize(static_cast<size_t>(kCharacters * kStrands * perStrand));
        // Laid out straight behind each head; the first frames pull them onto the track.
        for (int c = 0; c < kCharacters; ++c)
            for (int s = 0; s < kStrands; ++s)
                for (int i = 0; i < perStrand; ++i)
                    segments[Index(c, s, i)] =
                        heads[static_cast<size_t>(c)] +
                        Vector3(kOffsets[s], 0.0f, -kGap * static_cast<float>(i + 1));
    }
    // A strand's segments lie side by side, then the strands of one character, then the
    // characters. With 250 a strand, Index(1, 2, 3) is (1 * 4 + 2) * 250 + 3 = 1503. The object
    // lists of the other scenes follow the same order.
    size_t Index(int c, int s, int i) const {
        return (static_cast<size_t>(c) * kStrands + static_cast<size_t>(s)) *
                   static_cast<size_t>(perStrand) +
               static_cast<size_t>(i);
    }
    Vector3 Head(int c) const {
        const float a = angle[static_cast<size_t>(c)];
        // The base radius swings by 6 either way, three times a lap: the first track spans 12 to
        // 24 and the second 18 to 30, so they overlap.
        const float r = radius[static_cast<size_t>(c)];
        // A wobbling circle, so that the characters cross each other's hair.
        const float rr = r + 6.0f * std::sin(3.0f * a);
        return {rr * std::cos(a), 0.0f, rr * std::sin(a)};
    }
    // One frame: heads run on, strands follow like rope (one normalisation per segment).
    void Advance() {
        for (int c = 0; c < kCharacters; ++c) {
            const auto cu = static_cast<size_t>(c);
            // Arc length over radius gives the angle: 11 / 30 is about 0.367 units a frame, which
            // on the base radius of 18 is about 0.0204 radians.
            angle[cu] += turn[cu] * kSpeed * kFrame / radius[cu];
            heads[cu] = Head(c);
            for (int s = 0; s < kStrands; ++s) {
                // The strand hangs from a point 0.25 above the head's position, and `prev` then
                // walks down it from root to tip.
                Vector3 prev = heads[cu] + Vector3(kOffsets[s], 0.25f, 0.0f);
                for (int i = 0; i < perStrand; ++i) {
                    Vector3& p = segments[Index(c, s, i)];
                    // `prev` has already been moved this frame, so the pull travels down the whole
                    // strand in one pass. Going from tip to root would pull towards last frame's
                    // positions instead.
                    const Vector3 d = engine::Normalized(prev - p);
                    // Only the direction of the old position survives; the distance becomes kGap
                    // whether the segment had fallen behind or come too close.
                    p = prev - d * kGap;
                    prev = p;
                }
            }
        }
    }
};

// ---- Ours: the engine's objects, colliders and PhysicsWorld ---------------------------------

struct OurScene {
    std::unique_ptr<engine::Engine> eng;
    engine::PhysicsWorld* world = nullptr;
    // Pointers to transforms that belong to the engine's scene, in the same order as chains.heads
    // and chains.segments, because MoveAndDetect matches them by index.
    std::vector<engine::Transform*> heads, segments;
    ChainScene chains;
    // Each Count component holds the address of this member, so an OurScene has to stay where it
    // was built.
    int begins = 0;

    // Put on the characters and not on the hair, so that a character meeting a segment is counted
    // from one side.
    struct Count final : engine::Component {
        int* begins = nullptr;
        void OnTriggerEnter(engine::Collider&) override { ++*begins; }
    };

    explicit OurScene(int n) : chains(n) {
        engine::Log::SetQuiet(true);
        eng = std::make_unique<engine::Engine>();
        eng->scenes().Register(0, "bench", {});
        // The objects below are created in activeScene(), so a scene has to be loaded first. The
        // one registered here has an empty set-up.
        eng->scenes().LoadSceneNow(0);
        world = &eng->AddSystem<engine::PhysicsWorld>();
        // Segments sit 0.5 apart with radius 0.25, so even neighbours in one strand touch. Without
        // this filter those pairs would swamp the character-hair contacts being measured.
        world->IgnoreLayerCollision(kHairLayer, kHairLayer);
        engine::Scene& scene = eng->activeScene();
        for (int c = 0; c < kCharacters; ++c) {
            engine::GameObject& go = scene.CreateGameObject("character");
            go.SetLayer(kCharacterLayer);
            go.transform().SetPosition(chains.heads[static_cast<size_t>(c)]);
            auto& cap = go.AddComponent<engine::CapsuleCollider>();
            cap.SetRadius(0.5f);
            cap.SetHeight(2.0f);
            // Centred at 1 with height 2, the capsule stands on the character's position and
            // reaches from y = 0 to y = 2. The Bullet and grid scenes build the same extent in
            // their own terms.
            cap.SetCenter({0, 1, 0});
            cap.SetIsTrigger(true);
            go.AddComponent<Count>().begins = &begins;
            heads.push_back(&go.transform());
        }
        for (const Vector3& p : chains.segments) {
            engine::GameObject& go = scene.CreateGameObject("hair");
            go.SetLayer(kHairLayer);
            go.SetTag("Hair");
            go.transform().SetPosition(p);
            auto& s = go.AddComponent<engine::SphereCollider>();
            s.SetRadius(0.25f);
            s.SetIsTrigger(true);
            go.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
            segments.push_back(&go.transform());
        }
        // Sixty frames are two seconds of game time, or about 22 units of running, before anything
        // is timed.
        for (int i = 0; i < 60; ++i)
            Frame();
        // Drops the contacts counted while warming up, so that they do not weigh on
        // begins_per_frame.
        begins = 0;
        // Starts every component, as a frame of the game would, so that the start queue is empty.
        eng->Frame(kFrame);
    }
    void Frame() {
        chains.Advance();
        MoveAndDetect();
    }
    // Kept apart from Advance so that TimeFrames can compute the new positions off the clock. All
    // three scenes offer `chains`, `begins` and this method, which is what TimeFrames needs.
    // Positions have to be written before the step, or it would detect on last frame's.
    void MoveAndDetect() {
        for (size_t c = 0; c < heads.size(); ++c)
            heads[c]->SetPosition(chains.heads[c]);
        engine::SetPositions(segments, chains.segments);
        // The world is stepped directly, so there is exactly one detection per Advance, whatever
        // the engine's own frame would have scheduled.
        world->FixedStep(0.02f);
    }
};

// ---- Bullet: a collision world with the same filter ------------------------------------------

struct BulletScene {
    btDefaultCollisionConfiguration config;
    // The dispatcher takes the address of `config`, and the world those of the three members above
    // it, so this order of declaration matters.
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btSphereShape sphere{0.25f};
    // Bullet's capsule height leaves out the round caps: 1.0 between their centres plus 0.5 at
    // each end makes the same 2 units as the engine's capsule.
    btCapsuleShape capsule{0.5f, 1.0f};
    std::vector<std::unique_ptr<btCollisionObject>> heads, segments;
    ChainScene chains;
    // Touching pairs of user indices for this frame and the last. `previous` has to stay sorted,
    // since it is searched by bisection.
    std::vector<std::pair<int, int>> current, previous;
    int begins = 0;

    explicit BulletScene(int n) : chains(n) {
        int id = 0;
        // The world keeps a bare pointer to the object; the caller owns it through the returned
        // unique_ptr.
        auto add = [&](btCollisionShape* shape, const Vector3& p, int group, int mask) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
            // Numbers run in order of adding: the four characters get 0 to 3 and the segments
            // follow from 4. They name the pairs in `current`.
            o->setUserIndex(id++);
            world.addCollisionObject(o.get(), group, mask);
            return o;
        };
        // Characters meet everything, hair meets only characters.
        for (const Vector3& h : chains.heads)
            heads.push_back(add(&capsule, h + Vector3(0, 1, 0), 1, 3));
        // Bullet tests a pair when each one's group is in the other's mask. Hair against hair is 2
        // & 1 = 0 and is dropped; a character (group 1, mask 3) against hair (group 2, mask 1)
        // passes both ways.
        for (const Vector3& p : chains.segments)
            segments.push_back(add(&sphere, p, 2, 1));
        for (int i = 0; i < 60; ++i)
            Frame();
        begins = 0;
    }
    void Frame() {
        chains.Advance();
        MoveAndDetect();
    }
    void MoveAndDetect() {
        for (size_t c = 0; c < heads.size(); ++c) {
            // A Bullet capsule is centred on its origin, while a head's position is the capsule's
            // foot, hence the lift by 1.
            const Vector3 p = chains.heads[c] + Vector3(0, 1, 0);
            heads[c]->getWorldTransform().setOrigin({p.x, p.y, p.z});
        }
        for (size_t i = 0; i < segments.size(); ++i) {
            const Vector3& p = chains.segments[i];
            segments[i]->getWorldTransform().setOrigin({p.x, p.y, p.z});
        }
        world.performDiscreteCollisionDetection();
        current.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
            bool touching = false;
            // A manifold can exist for a pair whose boxes overlap but whose shapes do not touch,
            // and its points can carry a positive distance. A point at zero or less is what counts
            // as touching.
            for (int k = 0; k < pm->getNumContacts(); ++k)
                if (pm->getContactPoint(k).getDistance() <= 0.0f)
                    touching = true;
            if (!touching)
                continue;
            const int a = pm->getBody0()->getUserIndex();
            const int b = pm->getBody1()->getUserIndex();
            // The smaller index goes first, so a pair has one key whichever body Bullet lists
            // first: (7, 2) and (2, 7) both become (2, 7).
            current.emplace_back(std::min(a, b), std::max(a, b));
        }
        // Sorted for the next frame, when this list has become `previous` and is searched.
        std::sort(current.begin(), current.end());
        for (const auto& p : current)
            if (!std::binary_search(previous.begin(), previous.end(), p))
                ++begins;
        // Swapping instead of copying keeps the memory of both lists in use from frame to frame.
        previous.swap(current);
    }
};

// Times one frame's position writes and detection; the rope pass that computes the new positions
// is the hair code's work, the same for every side, and stays out of the figure.
template <class Scene>
void TimeFrames(benchmark::State& state, Scene& scene) {
    for (auto _ : state) {
        scene.chains.Advance();
        const auto t0 = std::chrono::steady_clock::now();
        scene.MoveAndDetect();
        const auto t1 = std::chrono::steady_clock::now();
        // Only this interval is reported, so a benchmark that calls TimeFrames has to be
        // registered with UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["begins_per_frame"] =
        benchmark::Counter(scene.begins, benchmark::Counter::kAvgIterations);
}

// With repetitions, the fastest one besides the median: this machine is shared, and a busy
// neighbour slows a repetition far more than the code changes it.
double Fastest(const std::vector<double>& v) {
    // No repetitions gives 0, because min_element would return end(), which must not be
    // dereferenced.
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

void BM_TriggersOurGrid(benchmark::State& state) {
    // Building and warming up happen before the timed loop. The argument is the number of segments
    // asked for.
    OurScene scene(static_cast<int>(state.range(0)));
    TimeFrames(state, scene);
}
BENCHMARK(BM_TriggersOurGrid)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(65000)
    ->UseManualTime()
    ->ComputeStatistics("fastest", Fastest)
    ->Unit(benchmark::kMicrosecond);

void BM_TriggersBulletBroadphase(benchmark::State& state) {
    // Nothing in ChainScene is random, so the same argument gives this side the same motion as the
    // engine's.
    BulletScene scene(static_cast<int>(state.range(0)));
    TimeFrames(state, scene);
}
BENCHMARK(BM_TriggersBulletBroadphase)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(65000)
    ->UseManualTime()
    ->ComputeStatistics("fastest", Fastest)
    ->Unit(benchmark::kMicrosecond);

// The physics step alone on the engine's objects: segments already moved by the frame's code.
void BM_TriggersOurGridStepOnly(benchmark::State& state) {
    OurScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.chains.Advance();
        for (size_t c = 0; c < scene.heads.size(); ++c)
            scene.heads[c]->SetPosition(scene.chains.heads[c]);
        engine::SetPositions(scene.segments, scene.chains.segments);
        // The clock starts after the position writes, so the gap to BM_TriggersOurGrid is roughly
        // the cost of writing them.
        const auto t0 = std::chrono::steady_clock::now();
        scene.world->FixedStep(0.02f);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_TriggersOurGridStepOnly)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(65000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same detection on the grid alone, fed from the same flat positions as Bullet below: every
// segment re-placed, the capsules looked up among the hair, begins found against the last frame.
struct GridScene {
    engine::physics::UniformGrid grid{2.0f};
    ChainScene chains;
    // A shape's index here is also its id in the grid: characters first, then segments in chain
    // order. MoveAndDetect relies on that.
    std::vector<engine::physics::WorldShape> shapes;
    std::vector<std::pair<uint32_t, uint32_t>> current, previous;
    int begins = 0;
    explicit GridScene(int n) : chains(n) {
        for (const Vector3& h : chains.heads) {
            shapes.push_back(Capsule(h));
            grid.Insert(static_cast<uint32_t>(shapes.size() - 1), kCharacterLayer,
                        shapes.back().Bounds());
        }
        for (const Vector3& p : chains.segments) {
            shapes.push_back(engine::physics::WorldShape::Sphere(p, 0.25f));
            grid.Insert(static_cast<uint32_t>(shapes.size() - 1), kHairLayer,
                        shapes.back().Bounds());
        }
        for (int i = 0; i < 60; ++i)
            Frame();
        begins = 0;
    }
    static engine::physics::WorldShape Capsule(const Vector3& h) {
        // The two points are the centres of the caps: 0.5 and 1.5 with radius 0.5 again reach from
        // 0 to 2.
        return engine::physics::WorldShape::Capsule(h + Vector3(0, 0.5f, 0),
                                                    h + Vector3(0, 1.5f, 0), 0.5f);
    }
    void Frame() {
        chains.Advance();
        MoveAndDetect();
    }
    void MoveAndDetect() {
        for (size_t c = 0; c < chains.heads.size(); ++c) {
            shapes[c] = Capsule(chains.heads[c]);
            grid.Move(static_cast<uint32_t>(c), shapes[c].Bounds());
        }
        const size_t base = chains.heads.size();
        for (size_t i = 0; i < chains.segments.size(); ++i) {
            auto& s = shapes[base + i];
            // Only the centre changes; the radius set at construction stays. The grid holds bounds
            // of its own, so it has to be told through Move.
            s.center = chains.segments[i];
            grid.Move(static_cast<uint32_t>(base + i), s.Bounds());
        }
        current.clear();
        // The search starts from the four characters and asks for the hair layer alone, so
        // hair-hair pairs never come up and the character's id is always first in a pair. The grid
        // narrows by bounds, then Overlap decides on the exact shapes.
        for (uint32_t c : grid.Members(kCharacterLayer)) {
            grid.QueryLayer(grid.BoundsOf(c), kHairLayer, [&](uint32_t j) {
                if (engine::physics::Overlap(shapes[c], shapes[j]))
                    current.emplace_back(c, j);
            });
        }
        std::sort(current.begin(), current.end());
        for (const auto& p : current)
            if (!std::binary_search(previous.begin(), previous.end(), p))
                ++begins;
        previous.swap(current);
    }
};

void BM_TriggersGridAlone(benchmark::State& state) {
    GridScene scene(static_cast<int>(state.range(0)));
    TimeFrames(state, scene);
}
BENCHMARK(BM_TriggersGridAlone)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(65000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Only moving the segments, to tell the objects' own cost from the detection's.
void BM_MoveSegmentsOnly(benchmark::State& state) {
    OurScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.chains.Advance();
        const auto t0 = std::chrono::steady_clock::now();
        // No physics step runs in this loop, and the characters' objects stay where they were; the
        // figure is the batch write to the segments' transforms.
        engine::SetPositions(scene.segments, scene.chains.segments);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_MoveSegmentsOnly)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(65000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The hair code's rope pass that computes the positions (left out of the figures above).
void BM_RopePassOnly(benchmark::State& state) {
    ChainScene chains(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        chains.Advance();
        // Nothing else reads the positions, so this keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(chains.segments.data());
    }
}
BENCHMARK(BM_RopePassOnly)->Arg(65000)->Unit(benchmark::kMicrosecond);

// ---- Queries among 65,000 segments ------------------------------------------------------------

struct QueryScene {
    OurScene scene{65000};
    // Copied once at construction, so it matches the engine's colliders only while the scene
    // stands still; the query benchmarks never advance it. shapes[i] belongs to owners[i].
    std::vector<engine::physics::WorldShape> shapes;  // brute force: every collider, flat
    std::vector<engine::Collider*> owners;
    // Spread over the four heads in turn: probe 9 is head 1 shifted by (0.6, 0, -2), since 9 % 7
    // is 2 and 9 % 5 is 4.
    std::vector<Vector3> probes;
    size_t next = 0;
    QueryScene() {
        for (engine::Transform* t : scene.segments) {
            auto* c = t->gameObject().GetComponent<engine::Collider>();
            shapes.push_back(c->worldShape());
            owners.push_back(c);
        }
        for (engine::Transform* t : scene.heads) {
            auto* c = t->gameObject().GetComponent<engine::Collider>();
            shapes.push_back(c->worldShape());
            owners.push_back(c);
        }
        // Probe points near the heads, where the hair is thick.
        for (int i = 0; i < 64; ++i)
            probes.push_back(
                scene.chains.heads[static_cast<size_t>(i % kCharacters)] +
                Vector3(0.3f * static_cast<float>(i % 7), 0.0f, -0.5f * static_cast<float>(i % 5)));
    }
    // Goes round the 64 probes for ever. The position carries over from one query benchmark to the
    // next, as they share one QueryScene.
    const Vector3& Probe() { return probes[next++ % probes.size()]; }
};

// Built on the first call and kept, because the library may call a benchmark function several
// times while it looks for an iteration count, and creating some 65,000 objects each time would be
// slow.
QueryScene& Queries() {
    static QueryScene q;
    return q;
}

// All bits set, so that the grid queries filter out no layer, just as the brute-force loops test
// every collider.
constexpr uint32_t kAll = 0xFFFFFFFFu;

void BM_OverlapSphereOurGrid(benchmark::State& state) {
    QueryScene& q = Queries();
    std::vector<engine::Collider*> out;
    size_t found = 0;
    for (auto _ : state) {
        q.scene.world->OverlapSphere(q.Probe(), 2.0f, out, kAll);
        found += out.size();
    }
    // Mean hits per query. Over many rounds of the probes it should agree with the brute-force
    // figure, which makes it a check on the grid's answers.
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphereOurGrid)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereBruteForce(benchmark::State& state) {
    QueryScene& q = Queries();
    std::vector<engine::Collider*> out;
    size_t found = 0;
    for (auto _ : state) {
        out.clear();
        const Vector3 c = q.Probe();
        // The cube around the query sphere, 4 units a side. Comparing bounds first spares the
        // exact test for most of the far-off shapes.
        const engine::physics::Aabb box{c - Vector3(2.0f), c + Vector3(2.0f)};
        for (size_t i = 0; i < q.shapes.size(); ++i)
            if (q.shapes[i].Bounds().Overlaps(box) &&
                engine::physics::OverlapSphere(q.shapes[i], c, 2.0f))
                out.push_back(q.owners[i]);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphereBruteForce)->Unit(benchmark::kMicrosecond);

// The bots' look-ahead: a flat box (2, 0, 1) swept 4 units forward.
const Vector3 kBotBox{2.0f, 0.0f, 1.0f};
// Has to be declared before kBotForward, which is computed from it: forward is the z axis turned
// with the box, so the sweep runs along the box's own axis.
const engine::Quaternion kBotTurn = engine::AngleAxis(30.0f, {0, 1, 0});
const Vector3 kBotForward = kBotTurn * Vector3(0, 0, 1);

void BM_BoxCastOurGrid(benchmark::State& state) {
    QueryScene& q = Queries();
    std::vector<engine::RaycastHit> out;
    size_t found = 0;
    for (auto _ : state) {
        // Lifted by 0.25, the height at which the strands hang from the heads, as the box itself
        // has no height.
        q.scene.world->BoxCastAll(q.Probe() + Vector3(0, 0.25f, 0), kBotBox, kBotTurn, kBotForward,
                                  4.0f, kAll, out);
        found += out.size();
    }
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoxCastOurGrid)->Unit(benchmark::kMicrosecond);

void BM_BoxCastBruteForce(benchmark::State& state) {
    QueryScene& q = Queries();
    std::vector<engine::RaycastHit> out;
    size_t found = 0;
    for (auto _ : state) {
        out.clear();
        const Vector3 c = q.Probe() + Vector3(0, 0.25f, 0);
        const engine::physics::SweptBox box{c, kBotBox, kBotTurn};
        const auto start = engine::physics::WorldShape::Box(c, kBotBox, kBotTurn);
        // Grows the starting bounds to cover the whole sweep. A positive component of the
        // direction pushes `max` out and a negative one `min`, so the box is right for any
        // direction.
        engine::physics::Aabb sweep = start.Bounds();
        sweep.min = glm::min(sweep.min, sweep.min + kBotForward * 4.0f);
        sweep.max = glm::max(sweep.max, sweep.max + kBotForward * 4.0f);
        for (size_t i = 0; i < q.shapes.size(); ++i) {
            const auto& s = q.shapes[i];
            if (!s.Bounds().Overlaps(sweep))
                continue;
            // A shape already overlapped at the start is reported at distance 0 with a normal
            // facing back along the cast; the sweep is tried only for the others.
            if (engine::physics::Overlap(start, s)) {
                out.push_back({q.owners[i], s.center, -kBotForward, 0.0f});
            } else if (auto hit = engine::physics::SweepBox(box, kBotForward, 4.0f, s)) {
                out.push_back({q.owners[i], hit->point, hit->normal, hit->distance});
            }
        }
        // Hits were gathered in collider order; this puts the nearest first. The sort is part of
        // the measured time.
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.distance < b.distance; });
        found += out.size();
    }
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoxCastBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
