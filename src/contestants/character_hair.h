// A character's four hair strands: built at the end of its first frame, grown on every point,
// pulled into line behind the head every frame and drawn as tubes; cut by scissors and shed on
// death. Owns the segment objects; nothing else creates or destroys them.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/coroutine.h"

namespace engine {
class TubeRenderer;
}

namespace contestants {

class Character;
class CharacterModel;
class Hair;

class CharacterHair : public engine::Component {
public:
    static constexpr int kStrandCount = 4;

    struct EditorReferences {
        engine::Transform* Container = nullptr;
    };
    EditorReferences references;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Lengthens every strand by CollectableHairCount segments, straight out of its tip.
    void AddHair();
    // Colours every tube through a per-renderer override.
    void SetColor(const engine::Color& color);
    // Cuts all four strands at the touched segment (keeping at least ScissorsCutIndexMax).
    void Cut(Hair& hair, Character* by = nullptr);
    // Drops pick-ups along strand 0, destroys every segment and empties the tubes.
    void OnDie();

    const std::vector<std::vector<Hair*>>& hairList() const { return _hairList; }
    const std::vector<engine::TubeRenderer*>& tubes() const { return _tubes; }
    bool built() const { return _built; }

    // Offset of strand k from its attach point.
    static engine::Vector3 StrandOffset(int k);
    // Follow pass and tube refresh, as every frame.
    void FollowPass();
    void RefreshTubes();

private:
    std::vector<std::vector<Hair*>> _hairList;
    std::vector<engine::TubeRenderer*> _tubes;
    Character* _owner = nullptr;
    CharacterModel* _characterModel = nullptr;
    bool _built = false;
    std::vector<engine::Vector3> _points;  // scratch for the tube refresh
    // Where the last follow pass put every segment, strand by strand, while nothing else moved
    // them since.
    std::vector<std::vector<engine::Vector3>> _placed;
    bool _placedFresh = false;

    engine::Coroutine StartRoutine();
    void CreateSegment(const engine::Vector3& p, std::vector<Hair*>& strand);
    engine::Vector3 AnchorPoint(int k) const;
    engine::Vector3 DrawnEnd(int k) const;
};

}  // namespace contestants
