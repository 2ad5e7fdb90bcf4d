#include "contestants/character_hair.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>

#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/character_model.h"
#include "contestants/hair.h"
#include "contestants/hair_system.h"
#include "engine/core/float4.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/tube_renderer.h"
#include "engine/time/time.h"
#include "match/game_manager.h"
#include "match/match_events.h"
#include "match/spawn_manager.h"
#include "utils/color_utils.h"

namespace contestants {

using match::GameManager;

engine::Vector3 CharacterHair::StrandOffset(int k) {
    static constexpr float kDirections[kStrandCount] = {-1.0f, 1.0f, -0.25f, 0.25f};
    return {kDirections[k] * 0.175f, 0.0f, 0.0f};
}

void CharacterHair::Awake() {
    _tubes = gameObject().GetComponentsInChildren<engine::TubeRenderer>();
    _owner = GetComponent<Character>();
}

void CharacterHair::Start() {
    StartCoroutine(StartRoutine());
}

engine::Coroutine CharacterHair::StartRoutine() {
    co_await engine::WaitForEndOfFrame{};
    _characterModel = gameObject().GetComponentInChildren<CharacterModel>(true);
    if (!_characterModel || !_characterModel->references.HairAttachPoint ||
        !_characterModel->references.HairStartPoint) {
        engine::Log::Error("'{}' has no body model with hair attach points", name());
        co_return;
    }
    const match::Constants& c = GameManager::Constants();
    const engine::Vector3 attach = _characterModel->references.HairAttachPoint->position();
    ClearStrands();
    for (int k = 0; k < kStrandCount; ++k) {
        // World axes here, not the head's: the strands are laid out before anything turns.
        engine::Vector3 p = attach + StrandOffset(k);
        _hairList.emplace_back();
        _segments.emplace_back();
        if (c.HairInitSize <= 0.0f)
            continue;
        float s = 0.0f;
        do {
            const engine::Vector3 d = p.y > 0.0f ? c.HairDownDir : engine::Vectors::back;
            p += d * c.HairGap;
            p.y = std::max(0.0f, p.y);
            CreateSegment(p, k);
            s += c.HairGap;
        } while (s < c.HairInitSize);
    }
    _built = true;
    // An autopilot player carries a bot driver too, but no head start.
    if (auto* bot = GetComponent<BotController>(); bot && _owner && _owner->IsIA()) {
        bot->OnSpawn();
    } else {
        match::MatchEvents::Emit(match::PlayerReady{_owner});
    }
}

void CharacterHair::ClearStrands() {
    _hairList.clear();
    _segments.clear();
    _rows.clear();
    _slots.clear();
}

void CharacterHair::CreateSegment(const engine::Vector3& p, int k) {
    match::SpawnManager* spawner = match::SpawnManager::Instance();
    if (!spawner || !spawner->references.HairTemplate)
        return;
    engine::GameObject& go = spawner->references.HairTemplate.Instantiate(references.Container);
    Hair* hair = go.GetComponent<Hair>();
    if (!hair)
        hair = &go.AddComponent<Hair>();
    if (_owner)
        hair->Init(*_owner);
    go.transform().SetLocalScale(engine::Vector3(1.0f));
    go.transform().SetPosition(p);
    auto& strand = _hairList[static_cast<size_t>(k)];
    const size_t i = strand.size();
    strand.push_back(hair);
    _segments[static_cast<size_t>(k)].push_back(&go.transform());
    if (i == _rows.size()) {
        // A fresh row starts with every lane at p so that lanes not yet grown stay finite.
        HairRow r;
        std::fill(std::begin(r.x), std::end(r.x), p.x);
        std::fill(std::begin(r.y), std::end(r.y), p.y);
        std::fill(std::begin(r.z), std::end(r.z), p.z);
        std::fill(std::begin(r.vy), std::end(r.vy), 0.0f);
        _rows.push_back(r);
        _slots.insert(_slots.end(), kStrandCount, kNoSlot);
    }
    SetChainPoint(k, i, p);
    const engine::Transform& t = go.transform();
    const engine::PhysicsWorld* world = engine::Physics::world();
    if (world && world->Observes(t) && k < kStrandCount)
        _slots[i * kStrandCount + static_cast<size_t>(k)] = t.observerCookie();
}

engine::Vector3 CharacterHair::AnchorPoint(int k) const {
    return _characterModel->references.HairAttachPoint->TransformPoint(StrandOffset(k));
}

engine::Vector3 CharacterHair::DrawnEnd(int k) const {
    return _characterModel->references.HairStartPoint->TransformPoint(StrandOffset(k));
}

void CharacterHair::AddHair() {
    const match::Constants& c = GameManager::Constants();
    for (int k = 0; k < static_cast<int>(_hairList.size()); ++k) {
        const auto& strand = _hairList[static_cast<size_t>(k)];
        for (int n = 0; n < c.CollectableHairCount; ++n) {
            if (strand.size() < 2)
                break;
            if (_coil.on && k < kStrandCount) {
                CreateSegment(NextCoilPoint(k), k);
                continue;
            }
            const engine::Vector3 last = ChainPoint(k, strand.size() - 1);
            const engine::Vector3 prev = ChainPoint(k, strand.size() - 2);
            CreateSegment(last + engine::Normalized(last - prev) * c.HairGap, k);
        }
    }
}

void CharacterHair::BeginCoil(const engine::Vector3& centre, float pitch) {
    _coil.on = true;
    _coil.centre = {centre.x, 0.0f, centre.z};
    _coil.radiusPerRadian = std::max(pitch, 0.0f) / (2.0f * glm::pi<float>());
    for (int k = 0; k < kStrandCount && k < static_cast<int>(_hairList.size()); ++k) {
        const auto& strand = _hairList[static_cast<size_t>(k)];
        const engine::Vector3 tip =
            strand.empty() ? _coil.centre : ChainPoint(k, strand.size() - 1);
        const engine::Vector3 d = tip - _coil.centre;
        // Side by side across the turns, in the order the strands lie across the head.
        _coil.radius[k] = std::max(1.0f, std::hypot(d.x, d.z)) + StrandOffset(k).x;
        _coil.angle[k] = std::atan2(d.z, d.x);
    }
}

engine::Vector3 CharacterHair::NextCoilPoint(int k) {
    // One segment gap further along the spiral r = r0 + b * angle.
    const float gap = GameManager::Constants().HairGap;
    float& r = _coil.radius[k];
    float& a = _coil.angle[k];
    const float b = _coil.radiusPerRadian;
    const float step = gap / std::sqrt(r * r + b * b);
    a += step;
    r += b * step;
    return _coil.centre + engine::Vector3(r * std::cos(a), 0.0f, r * std::sin(a));
}

float CharacterHair::TipDistance(const engine::Vector3& centre) const {
    float farthest = 0.0f;
    for (int k = 0; k < static_cast<int>(_hairList.size()); ++k) {
        const auto& strand = _hairList[static_cast<size_t>(k)];
        if (!strand.empty()) {
            const engine::Vector3 d = ChainPoint(k, strand.size() - 1) - centre;
            farthest = std::max(farthest, std::hypot(d.x, d.z));
        }
    }
    return farthest;
}

float CharacterHair::CoilRadius(const engine::Vector3& centre, float pitch, float length) const {
    // The spiral's turns cover the ring between its inner and outer radius: area = length * pitch.
    const float inner = std::max(1.0f, TipDistance(centre)) + StrandOffset(1).x;
    return std::sqrt(inner * inner +
                     std::max(length, 0.0f) * std::max(pitch, 0.0f) / glm::pi<float>());
}

void CharacterHair::Fall(float dt) {
    const engine::PhysicsWorld* world = engine::Physics::world();
    FallRows(_rows, world ? world->gravity().y : -9.81f, dt, kTerminalSpeed);
}

HairChainWalk CharacterHair::Walk() {
    HairChainWalk walk;
    walk.rows = _rows.data();
    walk.n = _rows.size();
    walk.gap = engine::Splat4(GameManager::Constants().HairGap);
    for (int k = 0; k < kStrandCount; ++k) {
        const engine::Vector3 a = k < static_cast<int>(_hairList.size()) && _characterModel
                                      ? AnchorPoint(k)
                                      : engine::Vector3(0.0f);
        walk.px[k] = a.x;
        walk.py[k] = a.y;
        walk.pz[k] = a.z;
    }
    return walk;
}

// Gives every tube its new list, with the two head points in place (the anchors as the walk
// starts from them), for the chain to fill in, tail tip first, in the character root's frame.
bool CharacterHair::PrepareTubes(HairTubeOut& out, const HairChainWalk& walk) {
    if (!_characterModel)
        return false;
    out.SetFrame(transform().worldToLocalMatrix());
    out.tubes = std::min(_tubes.size(), static_cast<size_t>(kStrandCount));
    out.even = out.tubes == kStrandCount;
    for (size_t t = 0; t < out.tubes; ++t) {
        const size_t n = t < _hairList.size() ? _hairList[t].size() : 0;
        out.counts[t] = n;
        out.even = out.even && n == _rows.size();
        // The tube keeps room for as many points as the chain has rows, so that it takes new
        // memory only when the chain does, and never at the build a camera's first sight asks.
        _tubes[t]->Reserve(_rows.capacity() + 2);
        const std::span<engine::Vector3> points = _tubes[t]->ReplacePoints(n + 2);
        out.tail[t] = points.data() + (n ? n - 1 : 0);
        points[n] = out.Local({walk.px[t], walk.py[t], walk.pz[t]});
        points[n + 1] = out.Local(DrawnEnd(static_cast<int>(t)));
        out.nextX[t] = points[n].x;
    }
    // A template fault: there is no strand for a fifth tube.
    for (size_t t = out.tubes; t < _tubes.size(); ++t)
        _tubes[t]->SetPoints({});
    return true;
}

void CharacterHair::FollowChain() {
    HairChainWalk walk = Walk();
    HairChainWalk* walks[] = {&walk};
    PullAbreast(walks);
}

void CharacterHair::FollowAndRefreshTubes(std::span<CharacterHair* const> hairs) {
    const engine::ScopedFlushDenormals flush;
    // Four characters side by side, in groups as they come; each character's tubes are given
    // their lists as its group starts.
    for (size_t h = 0; h < hairs.size(); h += kHairChainsAbreast) {
        const size_t count = std::min(kHairChainsAbreast, hairs.size() - h);
        HairChainWalk walk[kHairChainsAbreast];
        HairTubeOut tubes[kHairChainsAbreast];
        HairChainWalk* walks[kHairChainsAbreast] = {};
        for (size_t j = 0; j < count; ++j) {
            walk[j] = hairs[h + j]->Walk();
            if (hairs[h + j]->PrepareTubes(tubes[j], walk[j]))
                walk[j].tubes = &tubes[j];
            walks[j] = &walk[j];
        }
        PullAbreast(std::span<HairChainWalk*>(walks, count));
    }
}

void CharacterHair::OnEnable() {
    _system = HairSystem::Current();
    if (_system)
        _system->Enrol(*this);
}

void CharacterHair::OnDisable() {
    if (_system)
        _system->Withdraw(*this);
    _system = nullptr;
}

void CharacterHair::PlaceSegments() {
    // Row by row, four strands a row, as the physics has always been told of the moves: the
    // grid's lists keep their order, and so do the queries' answers.
    engine::PhysicsWorld* world = engine::Physics::world();
    const HairRow* rows = _rows.data();
    const size_t total = _slots.size();
    size_t e = 0;
    while (e < total) {
        if (world)
            e += world->MoveLoneSpheres(std::span<const uint32_t>(_slots).subspan(e),
                                        [rows, e](size_t j) {
                                            const size_t at = e + j, k = at % kStrandCount;
                                            const HairRow& r = rows[at / kStrandCount];
                                            return engine::Vector3(r.x[k], r.y[k], r.z[k]);
                                        });
        if (e >= total)
            break;
        // No sphere of the world's own: through the object.
        const size_t i = e / kStrandCount, k = e % kStrandCount;
        if (k < _segments.size() && i < _segments[k].size())
            _segments[k][i]->SetPosition(ChainPoint(static_cast<int>(k), i));
        ++e;
    }
}

void CharacterHair::GrowAhead() {
    // A pick-up adds a few rows; the arrays keep room for several, and grow to twice their
    // length when it runs short, all together.
    // Not in a frame that grew the hair: it has its memory already, and the growing waits for a
    // quieter one.
    constexpr size_t kLeast = 128, kRoom = 32;
    const size_t n = _rows.size();
    const bool grew = n != _rowsAtLastPass;
    _rowsAtLastPass = n;
    if (grew || _rows.capacity() >= n + kRoom)
        return;
    const size_t rows = std::max(kLeast, 2 * n);
    // The segments those rows will hold: their place in the container and their objects' memory
    // (taken now, not by the pick-ups' frames that build them).
    const size_t segments = (rows - n) * kStrandCount;
    if (references.Container)
        references.Container->ReserveChildren(references.Container->childCount() + segments);
    if (const match::SpawnManager* spawner = match::SpawnManager::Instance())
        spawner->references.HairTemplate.ReserveBuilds(segments);
    _rows.reserve(rows);
    _slots.reserve(rows * kStrandCount);
    for (auto& strand : _hairList)
        strand.reserve(rows);
    for (auto& strand : _segments)
        strand.reserve(rows);
    for (engine::TubeRenderer* tube : _tubes)
        tube->Reserve(_rows.capacity() + 2);  // as PrepareTubes keeps them
}

void CharacterHair::WriteSegmentObjects(size_t k) {
    if (k >= _segments.size())
        return;
    const auto& seg = _segments[k];
    for (size_t i = 0; i < seg.size(); ++i) {
        const engine::Vector3 p = ChainPoint(static_cast<int>(k), i);
        if (seg[i]->position() != p)
            seg[i]->SetPosition(p);
    }
}

void CharacterHair::MoveSegment(int k, size_t index, const engine::Vector3& p) {
    if (k < 0 || static_cast<size_t>(k) >= _segments.size() ||
        index >= _segments[static_cast<size_t>(k)].size())
        return;
    SetChainPoint(k, index, p);
    _rows[index].vy[k] = 0.0f;
    _segments[static_cast<size_t>(k)][index]->SetPosition(p);
}

void CharacterHair::RefreshTubes() {
    const HairChainWalk walk = Walk();
    HairTubeOut tubes;
    if (PrepareTubes(tubes, walk))
        WriteTubes(_rows, tubes);
}

void CharacterHair::SetColor(const engine::Color& color) {
    for (engine::TubeRenderer* tube : _tubes)
        utils::ColorUtils::SetPropertyBlockColor(*tube, color);
}

void CharacterHair::Cut(Hair& hair, Character* by) {
    int i = -1;
    for (const auto& strand : _hairList) {
        const auto at = std::find(strand.begin(), strand.end(), &hair);
        if (at != strand.end()) {
            i = static_cast<int>(at - strand.begin());
            break;
        }
    }
    if (i < 0)
        return;
    const int keep = std::max(GameManager::Constants().ScissorsCutIndexMax, i);
    // The cut strand's objects where the chain has them: the pick-ups drop where they lie.
    WriteSegmentObjects(0);
    // The cut segments keep touching rivals until the frame's end, then are shed as a dead
    // character's are: nothing watches a segment's end.
    engine::Scene& scene = gameObject().scene();
    // The list's memory is kept from cut to cut (main thread only, like the scene); taken out
    // while in use, so a cut within this one would only make its own.
    static std::vector<Hair*> kept;
    std::vector<Hair*> cut = std::move(kept);
    cut.clear();
    for (size_t j = 0; j < _hairList.size(); ++j) {
        auto& strand = _hairList[j];
        for (int idx = static_cast<int>(strand.size()) - 1; idx >= keep; --idx) {
            Hair* h = strand[static_cast<size_t>(idx)];
            if (j == 0) {
                cut.push_back(h);
            } else {
                scene.ShedAtFrameEnd(h->gameObject());
            }
        }
        if (static_cast<int>(strand.size()) > keep) {
            strand.resize(static_cast<size_t>(keep));
            _segments[j].resize(static_cast<size_t>(keep));
        }
    }
    if (static_cast<int>(_rows.size()) > keep) {
        _rows.resize(static_cast<size_t>(keep));
        _slots.resize(static_cast<size_t>(keep) * kStrandCount);
    }
    if (match::SpawnManager::Instance() && _owner)
        match::SpawnManager::Instance()->SpawnCollectables(cut, _owner->GetSkinTexture());
    if (_owner) {
        // As the spawner drops them: one pick-up for each unit's worth of segments, one for the
        // rest.
        const int k = static_cast<int>(std::ceil(1.0f / GameManager::Constants().HairGap));
        const int removed = static_cast<int>(cut.size());
        match::MatchEvents::Emit(match::CutReceived{*_owner, by, removed, (removed + k - 1) / k});
    }
    for (Hair* h : cut)
        scene.ShedAtFrameEnd(h->gameObject());
    if (_owner)
        _owner->CutScore(static_cast<int>(cut.size()));
    RefreshTubes();
    cut.clear();
    kept = std::move(cut);
}

void CharacterHair::OnDie() {
    // A death before the strands exist has nothing to shed, but the start routine must not grow
    // hair on a dead character afterwards.
    StopAllCoroutines();
    WriteSegmentObjects(0);
    if (!_hairList.empty() && match::SpawnManager::Instance() && _owner) {
        match::SpawnManager::Instance()->SpawnCollectables(_hairList[0], _owner->GetSkinTexture());
        match::SpawnManager::Instance()->ReserveRestock();
    }
    // Out of the physics and out of reach at once; the rest of their teardown is spread over
    // the next frames with their freeing: nothing watches a segment's end.
    // The list is kept from death to death for its memory.
    static std::vector<engine::GameObject*> shed;
    shed.clear();
    shed.reserve(_rows.size() * kStrandCount);
    for (const auto& strand : _segments)
        for (engine::Transform* t : strand)
            shed.push_back(&t->gameObject());
    gameObject().scene().Shed(shed);
    shed.clear();
    ClearStrands();
    // A dead character never grows hair again: its tubes give their memory back.
    for (engine::TubeRenderer* tube : _tubes)
        tube->Release();
}

}  // namespace contestants
