// A template object: a named function that builds a GameObject tree. Instantiating runs it on a
// fresh root; pools copy a template the same way. Building never starts the objects it makes.
// A template given a re-arm function recycles its copies: Destroy parks a copy whole (see
// Scene::MarkRecyclable) and Instantiate at a placement puts a parked one back before it builds.
// Such a template can also be stocked ahead with copies that have never woken (Stock).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/slab_pool.h"

namespace engine {

class Prefab {
public:
    using Build = std::function<void(GameObject& root)>;
    // Runs on a parked copy put back, placed and activated, where a fresh copy's Awake would run:
    // it undoes what the copy's last life changed and redoes what Awake does, in Awake's order,
    // so that the copy behaves as a new one from here on.
    using Rearm = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Build build)
        : _name(std::move(name)), _build(std::move(build)), _use(std::make_shared<SlabUse>()) {}
    Prefab(std::string name, Build build, Rearm rearm)
        : _name(std::move(name)),
          _build(std::move(build)),
          _rearm(rearm ? std::make_shared<const Rearm>(std::move(rearm)) : nullptr),
          _use(std::make_shared<SlabUse>()) {}

    const std::string& name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_build); }

    // Builds a copy in the active scene under `parent`, at the given local placement (always a
    // new one: only the template knows its root's own placement).
    GameObject& Instantiate(Transform* parent = nullptr) const;
    // Builds a copy at a world position and rotation, or puts a parked one back there.
    GameObject& Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;
    // Copies of this template waiting parked in the active scene.
    size_t parkedCount() const;
    // Builds copies until `count` wait parked in the active scene, asleep (see Scene::StockCopy):
    // made ahead, during loading, so that a burst of hundreds of copies builds none. Instantiate
    // wakes a stocked copy as a new one; the re-arm function is for copies that lived. Only for
    // a template with a re-arm function. Returns how many it built.
    size_t Stock(size_t count) const;
    // Sets aside the memory that stocking up to `count` would take (see Scene::ReserveStock), for
    // a top-up spread over the frames after a burst took from the stock.
    void ReserveStock(size_t count) const;
    // Sets aside what `count` more builds by Instantiate(parent) take from the slab pools, as
    // measured on the first builds (nothing before one was built): for copies built by the
    // thousand in play (hair segments), whose room is then taken in a frame chosen for it.
    void ReserveBuilds(size_t count) const;

private:
    std::string _name;
    Build _build;
    // Shared by copies of this Prefab, and its address names their pool.
    std::shared_ptr<const Rearm> _rearm;
    // What the first builds by Instantiate(parent) took from the slab pools (shared by copies).
    std::shared_ptr<SlabUse> _use;
    static constexpr uint64_t kBuildsMeasured = 8;

    GameObject& BuildCopy(Scene& scene, Transform* parent) const;
};

inline GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return prefab.Instantiate(parent);
}
inline GameObject& Instantiate(const Prefab& prefab, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return prefab.Instantiate(position, rotation, parent);
}

}  // namespace engine
