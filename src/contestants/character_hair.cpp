#include "contestants/character_hair.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>

#include "app/event_log.h"
#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/character_model.h"
#include "contestants/hair.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/tube_renderer.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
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
        _rows.push_back(r);
    }
    _rows[i].x[k] = p.x;
    _rows[i].y[k] = p.y;
    _rows[i].z[k] = p.z;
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
            const engine::Vector3 last = ChainPoint(k, strand.size() - 1);
            const engine::Vector3 prev = ChainPoint(k, strand.size() - 2);
            CreateSegment(last + engine::Normalized(last - prev) * c.HairGap, k);
        }
    }
}

void CharacterHair::Update() {
    if (_hairList.empty())
        return;
    FollowPass();
    RefreshTubes();
}

void CharacterHair::FollowChain() {
    const float gap = GameManager::Constants().HairGap;
    float px[kStrandCount], py[kStrandCount], pz[kStrandCount];
    for (int k = 0; k < kStrandCount; ++k) {
        const engine::Vector3 a =
            k < static_cast<int>(_hairList.size()) ? AnchorPoint(k) : engine::Vector3(0.0f);
        px[k] = a.x;
        py[k] = a.y;
        pz[k] = a.z;
    }
    // One link of all four strands per row: the square roots of a strand depend on each other,
    // those of different strands do not, so the four go side by side in one vector.
    for (Row& r : _rows) {
        for (int k = 0; k < kStrandCount; ++k) {
            const float dx = px[k] - r.x[k], dy = py[k] - r.y[k], dz = pz[k] - r.z[k];
            const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
            // A link of 1e-5 or less has no direction: the segment lands on its predecessor
            // (dividing by infinity gives the zero vector without a branch).
            const float l = len > 1e-5f ? len : std::numeric_limits<float>::infinity();
            px[k] -= dx / l * gap;
            py[k] -= dy / l * gap;
            pz[k] -= dz / l * gap;
            r.x[k] = px[k];
            r.y[k] = py[k];
            r.z[k] = pz[k];
        }
    }
}

void CharacterHair::PlaceSegments() {
    // Segment transforms come one after another from their own slabs: fetching a few rows
    // ahead keeps the writes from waiting on memory one by one.
    constexpr size_t kAhead = 4;
    const size_t strands = _segments.size();
    for (size_t i = 0; i < _rows.size(); ++i) {
        for (size_t k = 0; k < strands; ++k) {
            const auto& seg = _segments[k];
            if (i + kAhead < seg.size())
                __builtin_prefetch(seg[i + kAhead], 1);
            if (i < seg.size())
                seg[i]->SetPosition(ChainPoint(static_cast<int>(k), i));
        }
    }
}

void CharacterHair::MoveSegment(int k, size_t index, const engine::Vector3& p) {
    if (k < 0 || static_cast<size_t>(k) >= _segments.size() ||
        index >= _segments[static_cast<size_t>(k)].size())
        return;
    _rows[index].x[k] = p.x;
    _rows[index].y[k] = p.y;
    _rows[index].z[k] = p.z;
    _segments[static_cast<size_t>(k)][index]->SetPosition(p);
}

void CharacterHair::RefreshTubes() {
    if (!_characterModel)
        return;
    const engine::Matrix4x4 m = transform().worldToLocalMatrix();
    auto local = [&](const engine::Vector3& w) {
        return engine::Vector3(m * engine::Vector4(w, 1.0f));
    };
    const size_t tubes = std::min(_tubes.size(), static_cast<size_t>(kStrandCount));
    std::span<engine::Vector3> points[kStrandCount];
    size_t counts[kStrandCount] = {};
    for (size_t t = 0; t < tubes; ++t) {
        counts[t] = t < _hairList.size() ? _hairList[t].size() : 0;
        points[t] = _tubes[t]->ReplacePoints(counts[t] + 2);
        points[t][counts[t]] = local(AnchorPoint(static_cast<int>(t)));
        points[t][counts[t] + 1] = local(DrawnEnd(static_cast<int>(t)));
    }
    // Tail tip first. All four strands of a row are brought into the root's frame together.
    for (size_t i = 0; i < _rows.size(); ++i) {
        const Row& r = _rows[i];
        float lx[kStrandCount], ly[kStrandCount], lz[kStrandCount];
        for (int k = 0; k < kStrandCount; ++k) {
            lx[k] = m[0][0] * r.x[k] + m[1][0] * r.y[k] + m[2][0] * r.z[k] + m[3][0];
            ly[k] = m[0][1] * r.x[k] + m[1][1] * r.y[k] + m[2][1] * r.z[k] + m[3][1];
            lz[k] = m[0][2] * r.x[k] + m[1][2] * r.y[k] + m[2][2] * r.z[k] + m[3][2];
        }
        for (size_t t = 0; t < tubes; ++t)
            if (i < counts[t])
                points[t][counts[t] - 1 - i] = {lx[t], ly[t], lz[t]};
    }
    // A template fault: there is no strand for a fifth tube.
    for (size_t t = tubes; t < _tubes.size(); ++t)
        _tubes[t]->SetPoints({});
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
    if (app::EventLog::isOpen() && _owner) {
        const int k = static_cast<int>(std::ceil(1.0f / GameManager::Constants().HairGap));
        const int dropped = (static_cast<int>(cut.size()) + k - 1) / k;
        app::EventLog::Write("cut", {{"victim", _owner->PlayerID()},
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
