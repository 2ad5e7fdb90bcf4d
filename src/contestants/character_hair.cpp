#include "contestants/character_hair.h"

#include <algorithm>
#include <cmath>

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
    _hairList.clear();
    for (int k = 0; k < kStrandCount; ++k) {
        // World axes here, not the head's: the strands are laid out before anything turns.
        engine::Vector3 p = attach + StrandOffset(k);
        _hairList.emplace_back();
        if (c.HairInitSize <= 0.0f)
            continue;
        float s = 0.0f;
        do {
            const engine::Vector3 d = p.y > 0.0f ? c.HairDownDir : engine::Vectors::back;
            p += d * c.HairGap;
            p.y = std::max(0.0f, p.y);
            CreateSegment(p, _hairList.back());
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

void CharacterHair::CreateSegment(const engine::Vector3& p, std::vector<Hair*>& strand) {
    _placedFresh = false;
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
    strand.push_back(hair);
}

engine::Vector3 CharacterHair::AnchorPoint(int k) const {
    return _characterModel->references.HairAttachPoint->TransformPoint(StrandOffset(k));
}

engine::Vector3 CharacterHair::DrawnEnd(int k) const {
    return _characterModel->references.HairStartPoint->TransformPoint(StrandOffset(k));
}

void CharacterHair::AddHair() {
    const match::Constants& c = GameManager::Constants();
    for (auto& strand : _hairList) {
        for (int n = 0; n < c.CollectableHairCount; ++n) {
            if (strand.size() < 2)
                break;
            const engine::Vector3 last = strand[strand.size() - 1]->transform().position();
            const engine::Vector3 prev = strand[strand.size() - 2]->transform().position();
            CreateSegment(last + engine::Normalized(last - prev) * c.HairGap, strand);
        }
    }
}

void CharacterHair::Update() {
    if (_hairList.empty())
        return;
    FollowPass();
    RefreshTubes();
}

void CharacterHair::FollowPass() {
    const float gap = GameManager::Constants().HairGap;
    _placed.resize(_hairList.size());
    for (int k = 0; k < static_cast<int>(_hairList.size()); ++k) {
        engine::Vector3 prev = AnchorPoint(k);
        auto& placed = _placed[static_cast<size_t>(k)];
        placed.clear();
        for (Hair* h : _hairList[static_cast<size_t>(k)]) {
            engine::Transform& t = h->segment();
            const engine::Vector3 d = engine::Normalized(prev - t.position());
            prev = prev - d * gap;
            t.SetPosition(prev);
            placed.push_back(prev);
        }
    }
    _placedFresh = true;
}

void CharacterHair::RefreshTubes() {
    if (!_characterModel)
        return;
    const engine::Transform& root = transform();
    const engine::Matrix4x4 toLocal = root.worldToLocalMatrix();
    auto local = [&](const engine::Vector3& w) {
        return engine::Vector3(toLocal * engine::Vector4(w, 1.0f));
    };
    for (size_t t = 0; t < _tubes.size(); ++t) {
        _points.clear();
        if (t < _hairList.size()) {
            const auto& strand = _hairList[t];
            // Right after the follow pass the positions it set are at hand; reading them back
            // from the segments would recompute every one.
            const bool fresh =
                _placedFresh && t < _placed.size() && _placed[t].size() == strand.size();
            for (size_t i = strand.size(); i-- > 0;)
                _points.push_back(local(fresh ? _placed[t][i] : strand[i]->transform().position()));
        }
        _points.push_back(local(AnchorPoint(static_cast<int>(t))));
        _points.push_back(local(DrawnEnd(static_cast<int>(t))));
        _tubes[t]->SetPoints(_points);
    }
}

void CharacterHair::SetColor(const engine::Color& color) {
    for (engine::TubeRenderer* tube : _tubes)
        utils::ColorUtils::SetPropertyBlockColor(*tube, color);
}

void CharacterHair::Cut(Hair& hair, Character* by) {
    _placedFresh = false;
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
        if (static_cast<int>(strand.size()) > keep)
            strand.resize(static_cast<size_t>(keep));
    }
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
    _placedFresh = false;
    if (!_hairList.empty() && match::SpawnManager::Instance() && _owner)
        match::SpawnManager::Instance()->SpawnCollectables(_hairList[0], _owner->GetSkinTexture());
    engine::Scene& scene = gameObject().scene();
    for (auto& strand : _hairList)
        for (Hair* h : strand)
            scene.DestroyImmediate(h->gameObject());
    _hairList.clear();
    for (engine::TubeRenderer* tube : _tubes)
        tube->SetPoints({});
}

}  // namespace contestants
