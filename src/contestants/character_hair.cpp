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
#include "engine/core/float4.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/tube_renderer.h"
#include "engine/time/time.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "services/event_log.h"
#include "ui/ui_manager.h"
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
    } else if (ui::UIManager::Instance()) {
        ui::UIManager::Instance()->OnLoad();
    }
}

void CharacterHair::ClearStrands() {
    _hairList.clear();
    _segments.clear();
    _rows.clear();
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
        Row r;
        std::fill(std::begin(r.x), std::end(r.x), p.x);
        std::fill(std::begin(r.y), std::end(r.y), p.y);
        std::fill(std::begin(r.z), std::end(r.z), p.z);
        std::fill(std::begin(r.vy), std::end(r.vy), 0.0f);
        _rows.push_back(r);
    }
    SetChainPoint(k, i, p);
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

void CharacterHair::Update() {
    if (_hairList.empty() || _passFrame == engine::Time::frameCount())
        return;
    PassAll(gameObject().scene());
}

void CharacterHair::Fall(float dt) {
    if (!(dt > 0.0f))
        return;
    const engine::PhysicsWorld* world = engine::Physics::world();
    const float g = world ? world->gravity().y : -9.81f;
    const engine::Float4 gdt = engine::Splat4(g * dt), step = engine::Splat4(dt);
    const engine::Float4 zero = engine::Splat4(0.0f), slowest = engine::Splat4(-kTerminalSpeed);
    for (Row& r : _rows) {
        const engine::Float4 v = engine::Max4(engine::Load4(r.vy) + gdt, slowest);
        const engine::Float4 y = engine::Load4(r.y) + v * step;
        const engine::Mask4 airborne = y > zero;
        engine::Store4(r.vy, engine::Keep4(airborne, v));
        engine::Store4(r.y, engine::Keep4(airborne, y));
    }
}

// One character's chain being pulled row by row from the anchors, optionally feeding its tubes.
struct CharacterHair::ChainWalk {
    Row* rows;
    size_t n;
    engine::Float4 px, py, pz;  // the previous link of every strand
    engine::Float4 gap;
    TubeWriter* tubes;  // fed as each row is placed, when set

    explicit ChainWalk(CharacterHair& h)
        : rows(h._rows.data()),
          n(h._rows.size()),
          gap(engine::Splat4(GameManager::Constants().HairGap)),
          tubes(nullptr) {
        for (int k = 0; k < kStrandCount; ++k) {
            const engine::Vector3 a = k < static_cast<int>(h._hairList.size()) && h._characterModel
                                          ? h.AnchorPoint(k)
                                          : engine::Vector3(0.0f);
            px[k] = a.x;
            py[k] = a.y;
            pz[k] = a.z;
        }
    }
};

// Writes tube points straight into the tubes' lists, brought into the character root's frame:
// all four strands of a chain row in one go, tail tip first.
struct CharacterHair::TubeWriter {
    engine::Float4 m[12];   // rows of the world-to-root matrix, each coefficient splatted
    bool moveOnly = false;  // the root is neither turned nor scaled: a shift is enough
    bool even = false;      // four tubes of as many points as chain rows
    engine::Vector3* tail[kStrandCount] = {};  // where each tube's tail tip goes
    size_t counts[kStrandCount] = {};
    size_t tubes = 0;
    // With even tubes each point goes out as one four-float store whose last lane lands on the
    // x of the point after it, written just before: these are those x values, tube by tube.
    engine::Float4 nextX{};

    // Gives every tube its new list, with the two head points in place (the anchors as the walk
    // starts from them); no tubes when the character has no model yet.
    TubeWriter(CharacterHair& h, const ChainWalk& walk) {
        if (!h._characterModel)
            return;
        const engine::Matrix4x4 w = h.transform().worldToLocalMatrix();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                m[row * 4 + col] = engine::Splat4(w[col][row]);
        moveOnly = glm::mat3(w) == glm::mat3(1.0f);
        auto local = [&](const engine::Vector3& p) {
            return engine::Vector3(w * engine::Vector4(p, 1.0f));
        };
        tubes = std::min(h._tubes.size(), static_cast<size_t>(kStrandCount));
        even = tubes == kStrandCount;
        for (size_t t = 0; t < tubes; ++t) {
            counts[t] = t < h._hairList.size() ? h._hairList[t].size() : 0;
            even = even && counts[t] == h._rows.size();
            const std::span<engine::Vector3> points = h._tubes[t]->ReplacePoints(counts[t] + 2);
            tail[t] = points.data() + (counts[t] ? counts[t] - 1 : 0);
            points[counts[t]] = local({walk.px[t], walk.py[t], walk.pz[t]});
            points[counts[t] + 1] = local(h.DrawnEnd(static_cast<int>(t)));
            nextX[t] = points[counts[t]].x;
        }
        // A template fault: there is no strand for a fifth tube.
        for (size_t t = tubes; t < h._tubes.size(); ++t)
            h._tubes[t]->SetPoints({});
    }
    void Write(size_t i, engine::Float4 x, engine::Float4 y, engine::Float4 z) {
        engine::Float4 lx, ly, lz;
        if (moveOnly) {
            lx = x + m[3];
            ly = y + m[7];
            lz = z + m[11];
        } else {
            lx = m[0] * x + m[1] * y + m[2] * z + m[3];
            ly = m[4] * x + m[5] * y + m[6] * z + m[7];
            lz = m[8] * x + m[9] * y + m[10] * z + m[11];
        }
        if (even) {
            static_assert(sizeof(engine::Vector3) == 3 * sizeof(float));
            engine::Float4 p[kStrandCount] = {lx, ly, lz, nextX};
            nextX = lx;
            engine::Transpose4(p[0], p[1], p[2], p[3]);
            for (int t = 0; t < kStrandCount; ++t)
                engine::Store4(&tail[t][-static_cast<std::ptrdiff_t>(i)].x, p[t]);
            return;
        }
        for (size_t t = 0; t < tubes; ++t)
            if (i < counts[t])
                tail[t][-static_cast<std::ptrdiff_t>(i)] = {lx[t], ly[t], lz[t]};
    }
};

namespace {

// One link of four strands: each segment goes `gap` from its predecessor p, towards where it
// was. A link of 1e-5 or less has no direction: the segment lands on its predecessor.
inline void Link(float* x, float* y, float* z, engine::Float4& px, engine::Float4& py,
                 engine::Float4& pz, engine::Float4 gap) {
    const engine::Float4 dx = px - engine::Load4(x);
    const engine::Float4 dy = py - engine::Load4(y);
    const engine::Float4 dz = pz - engine::Load4(z);
    const engine::Float4 len2 = dx * dx + dy * dy + dz * dz;
    const engine::Float4 s =
        engine::Keep4(len2 > engine::Splat4(1e-10f), gap * engine::ReciprocalSqrt4(len2));
    px -= dx * s;
    py -= dy * s;
    pz -= dz * s;
    engine::Store4(x, px);
    engine::Store4(y, py);
    engine::Store4(z, pz);
}

}  // namespace

// Rows [from, to) of N chains side by side. The chain state lives in locals: kept in members,
// every store into the rows could alias it and force a reload into the chain.
template <size_t N>
void CharacterHair::Pull(ChainWalk* const* walks, size_t from, size_t to) {
    engine::Float4 px[N], py[N], pz[N];
    for (size_t j = 0; j < N; ++j) {
        px[j] = walks[j]->px;
        py[j] = walks[j]->py;
        pz[j] = walks[j]->pz;
    }
    const engine::Float4 gap = walks[0]->gap;
    for (size_t i = from; i < to; ++i) {
        for (size_t j = 0; j < N; ++j) {
            Row& r = walks[j]->rows[i];
            Link(r.x, r.y, r.z, px[j], py[j], pz[j], gap);
        }
        for (size_t j = 0; j < N; ++j)
            if (walks[j]->tubes)
                walks[j]->tubes->Write(i, px[j], py[j], pz[j]);
    }
    for (size_t j = 0; j < N; ++j) {
        walks[j]->px = px[j];
        walks[j]->py = py[j];
        walks[j]->pz = pz[j];
    }
}

void CharacterHair::FollowChain() {
    ChainWalk walk(*this);
    ChainWalk* walks[] = {&walk};
    Pull<1>(walks, 0, walk.n);
}

// A character's chain walk with its tubes, which the walk feeds.
struct CharacterHair::Abreast {
    ChainWalk walk;
    TubeWriter tubes;
    explicit Abreast(CharacterHair& h) : walk(h), tubes(h, walk) { walk.tubes = &tubes; }
    Abreast(const Abreast&) = delete;
    Abreast& operator=(const Abreast&) = delete;
};

void CharacterHair::FollowAndRefreshTubes(std::span<CharacterHair* const> hairs) {
    const engine::ScopedFlushDenormals flush;
    // Four characters side by side: each link waits on the one before it, so only independent
    // chains in flight keep the vector unit busy. Longest first, each chain dropping out of the
    // group as it ends.
    constexpr size_t kAbreast = 4;
    for (size_t h = 0; h < hairs.size(); h += kAbreast) {
        const size_t count = std::min(kAbreast, hairs.size() - h);
        std::optional<Abreast> group[kAbreast];
        ChainWalk* walks[kAbreast] = {};
        for (size_t j = 0; j < count; ++j)
            walks[j] = &group[j].emplace(*hairs[h + j]).walk;
        for (size_t j = 1; j < count; ++j)  // a handful: insertion order
            for (size_t k = j; k > 0 && walks[k - 1]->n < walks[k]->n; --k)
                std::swap(walks[k - 1], walks[k]);
        size_t from = 0;
        for (size_t going = count; going > 0; --going) {
            const size_t to = walks[going - 1]->n;
            switch (going) {
                case 4:
                    Pull<4>(walks, from, to);
                    break;
                case 3:
                    Pull<3>(walks, from, to);
                    break;
                case 2:
                    Pull<2>(walks, from, to);
                    break;
                default:
                    Pull<1>(walks, from, to);
                    break;
            }
            from = to;
        }
    }
}

namespace {

// Every enabled character hair, in the order they were enabled.
std::vector<CharacterHair*>& Enabled() {
    static std::vector<CharacterHair*> all;
    return all;
}

}  // namespace

void CharacterHair::OnEnable() {
    Enabled().push_back(this);
}

void CharacterHair::OnDisable() {
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void CharacterHair::PassAll(const engine::Scene& scene) {
    const engine::ScopedFlushDenormals flush;
    const int frame = engine::Time::frameCount();
    const float dt = engine::Time::deltaTime();
    static std::vector<CharacterHair*> due;
    due.clear();
    for (CharacterHair* h : Enabled()) {
        if (&h->gameObject().scene() != &scene || h->_hairList.empty() || h->_passFrame == frame)
            continue;
        h->_passFrame = frame;
        h->Fall(dt);
        due.push_back(h);
    }
    FollowAndRefreshTubes(due);
    for (CharacterHair* h : due)
        h->PlaceSegments();
}

void CharacterHair::PlaceSegments() {
    // Segment transforms come one after another from their own slabs: fetching a few rows
    // ahead keeps the writes from waiting on memory one by one.
    constexpr size_t kAhead = 4;
    const size_t strands = _segments.size();
    engine::PositionBatch batch;
    for (size_t i = 0; i < _rows.size(); ++i) {
        for (size_t k = 0; k < strands; ++k) {
            const auto& seg = _segments[k];
            if (i + kAhead < seg.size())
                __builtin_prefetch(seg[i + kAhead], 1);
            if (i < seg.size())
                batch.Set(*seg[i], ChainPoint(static_cast<int>(k), i));
        }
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
    if (!_characterModel)
        return;
    const ChainWalk walk(*this);
    TubeWriter tubes(*this, walk);
    for (size_t i = 0; i < _rows.size(); ++i) {
        const Row& r = _rows[i];
        tubes.Write(i, engine::Load4(r.x), engine::Load4(r.y), engine::Load4(r.z));
    }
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
    std::vector<Hair*> cut;
    for (size_t j = 0; j < _hairList.size(); ++j) {
        auto& strand = _hairList[j];
        for (int idx = static_cast<int>(strand.size()) - 1; idx >= keep; --idx) {
            Hair* h = strand[static_cast<size_t>(idx)];
            if (j == 0) {
                cut.push_back(h);
            } else {
                engine::Destroy(&h->gameObject());
            }
        }
        if (static_cast<int>(strand.size()) > keep) {
            strand.resize(static_cast<size_t>(keep));
            _segments[j].resize(static_cast<size_t>(keep));
        }
    }
    if (static_cast<int>(_rows.size()) > keep)
        _rows.resize(static_cast<size_t>(keep));
    if (match::SpawnManager::Instance() && _owner)
        match::SpawnManager::Instance()->SpawnCollectables(cut, _owner->GetSkinTexture());
    if (services::EventLog::isOpen() && _owner) {
        const int k = static_cast<int>(std::ceil(1.0f / GameManager::Constants().HairGap));
        const int dropped = (static_cast<int>(cut.size()) + k - 1) / k;
        services::EventLog::Write("cut",
                                  {{"victim", _owner->PlayerID()},
                                   {"by", by ? nlohmann::json(by->PlayerID()) : nlohmann::json()},
                                   {"removed", cut.size()},
                                   {"dropped", dropped}});
    }
    for (Hair* h : cut)
        engine::Destroy(&h->gameObject());
    if (_owner)
        _owner->CutScore(static_cast<int>(cut.size()));
    RefreshTubes();
}

void CharacterHair::OnDie() {
    // A death before the strands exist has nothing to shed, but the start routine must not grow
    // hair on a dead character afterwards.
    StopAllCoroutines();
    if (!_hairList.empty() && match::SpawnManager::Instance() && _owner)
        match::SpawnManager::Instance()->SpawnCollectables(_hairList[0], _owner->GetSkinTexture());
    engine::Scene& scene = gameObject().scene();
    for (auto& strand : _hairList)
        for (Hair* h : strand)
            scene.DestroyImmediate(h->gameObject());
    ClearStrands();
    for (engine::TubeRenderer* tube : _tubes)
        tube->SetPoints({});
}

}  // namespace contestants
