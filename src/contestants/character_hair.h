// A character's four hair strands: built at the end of its first frame, grown on every point,
// pulled into line behind the head every frame and drawn as tubes; cut by scissors and shed on
// death. Owns the segment objects; nothing else creates or destroys them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "contestants/hair_chain.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/coroutine.h"

namespace engine {
class Scene;
class TubeRenderer;
}  // namespace engine

namespace contestants {

class Character;
class CharacterModel;
class Hair;
class HairSystem;

class CharacterHair : public engine::Component {
public:
    static constexpr int kStrandCount = kHairStrands;

    struct EditorReferences {
        engine::Transform* Container = nullptr;
    };
    EditorReferences references;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    // Enabled hair is enrolled in the engine's HairSystem, which runs the per-frame pass of
    // every character at once after the updates.
    void OnDisable() override;

    // Lengthens every strand by CollectableHairCount segments, straight out of its tip (or along
    // the coil while one is set).
    void AddHair();
    // While set, growth winds each strand round `centre` in a flat spiral whose turns lie `pitch`
    // apart, instead of running straight on: a bot's head start lies coiled at its own feet, where
    // its own hair harms nobody, rather than across the arena.
    void BeginCoil(const engine::Vector3& centre, float pitch);
    void EndCoil() { _coil.on = false; }
    // The distance from the farthest tip to `centre` once `length` more of every strand is
    // coiled round it with `pitch` between turns (what BeginCoil would lay).
    float CoilRadius(const engine::Vector3& centre, float pitch, float length) const;
    // Colours every tube through a per-renderer override.
    void SetColor(const engine::Color& color);
    // Cuts all four strands at the touched segment (keeping at least ScissorsCutIndexMax).
    void Cut(Hair& hair, Character* by = nullptr);
    // Drops pick-ups along strand 0, sheds every segment (Scene::Shed) and empties the tubes.
    void OnDie();

    const std::vector<std::vector<Hair*>>& hairList() const { return _hairList; }
    const std::vector<engine::TubeRenderer*>& tubes() const { return _tubes; }
    bool built() const { return _built; }

    // Offset of strand k from its attach point.
    static engine::Vector3 StrandOffset(int k);
    // The per-frame pass: the follow pass (the chain pulled behind the head, then the segment
    // objects placed where it left them) and the tube refresh.
    void FollowPass() {
        FollowChain();
        PlaceSegments();
    }
    void RefreshTubes();
    // The two halves of the follow pass: the chain arithmetic on the strands' own arrays, and
    // the placing of its positions: the segments' spheres in the physics, straight from the
    // chain (see SegmentPosition).
    void FollowChain();
    void PlaceSegments();
    // Grows the strands' arrays while little room is left, in a pass of its own after the
    // placing, so that the frame of a pick-up, or of a run of them, finds the room there.
    void GrowAhead();
    // The follow pass's chain arithmetic and the tube refresh of several characters together:
    // two characters' chains are pulled side by side, eight strands at a time, which keeps the
    // vector unit busy while each chain waits on its previous link, and every tube point is
    // written as soon as its segment is placed.
    static void FollowAndRefreshTubes(std::span<CharacterHair* const> hairs);
    // The segments' weight between two passes: they fall under the physics world's gravity
    // onto the floor (y = 0), where they stop. Their rigid bodies are kinematic. Placing a segment
    // does not stop its fall, so hair the chain holds up keeps being pulled down and hangs. Done
    // here on the chain, since thousands of bodies stepped one by one would cost the whole frame.
    void Fall(float dt);
    // No segment falls faster than this, in units a second.
    static constexpr float kTerminalSpeed = 10.0f;
    // Where segment `index` of strand k is. The segment objects are placed only where something
    // reads them: the physics takes every sphere straight from the chain, and the objects of a
    // strand are written when pick-ups are dropped along it; everyone else asks here.
    engine::Vector3 SegmentPosition(int k, size_t index) const { return ChainPoint(k, index); }
    // Puts segment `index` of strand k at p, object and chain alike. The strands place their
    // segments themselves; a position written straight onto a segment object is overwritten by
    // the next follow pass.
    void MoveSegment(int k, size_t index, const engine::Vector3& p);

private:
    std::vector<std::vector<Hair*>> _hairList;
    std::vector<engine::TubeRenderer*> _tubes;
    Character* _owner = nullptr;
    CharacterModel* _characterModel = nullptr;
    bool _built = false;
    HairSystem* _system = nullptr;  // enrolled in while enabled

    // The coil that growth follows while on: each strand's polar place about the centre.
    struct Coil {
        bool on = false;
        engine::Vector3 centre{0.0f};
        float radiusPerRadian = 0.0f;
        float angle[kStrandCount] = {};
        float radius[kStrandCount] = {};
    };
    Coil _coil;
    engine::Vector3 NextCoilPoint(int k);
    float TipDistance(const engine::Vector3& centre) const;

    // The chain itself, row i holding segment i of every strand: the four strands are
    // independent and equally long, so the follow pass pulls all four along in one sweep of
    // flat memory instead of chasing thousands of objects. The segment objects are written from
    // it, never read back.
    std::vector<HairRow> _rows;
    size_t _rowsAtLastPass = 0;                              // the rows GrowAhead last saw
    std::vector<std::vector<engine::Transform*>> _segments;  // per strand, as _hairList
    // The physics slot of every segment's sphere, row by row as _rows (kNoSlot where a strand
    // has no segment or its sphere is not the physics world's own).
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    std::vector<uint32_t> _slots;
    // Writes strand k's segment objects where the chain has them (before they are read).
    void WriteSegmentObjects(size_t k);

    // The chain walk from this character's anchors, and its tubes made ready to take the
    // walk's points (false, and no tubes, without a body model).
    HairChainWalk Walk();
    bool PrepareTubes(HairTubeOut& out, const HairChainWalk& walk);

    engine::Coroutine StartRoutine();
    void ClearStrands();
    void CreateSegment(const engine::Vector3& p, int k);
    engine::Vector3 ChainPoint(int k, size_t i) const {
        const HairRow& r = _rows[i];
        return {r.x[k], r.y[k], r.z[k]};
    }
    void SetChainPoint(int k, size_t i, const engine::Vector3& p) {
        HairRow& r = _rows[i];
        r.x[k] = p.x;
        r.y[k] = p.y;
        r.z[k] = p.z;
    }
    engine::Vector3 AnchorPoint(int k) const;
    engine::Vector3 DrawnEnd(int k) const;
};

}  // namespace contestants
