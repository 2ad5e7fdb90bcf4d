// A template object: a named function that builds a GameObject tree. Instantiating runs it on a
// fresh root; pools copy a template the same way. Building never starts the objects it makes.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"

namespace engine {

class Prefab {
public:
    using Build = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Build build) : _name(std::move(name)), _build(std::move(build)) {}

    const std::string& name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_build); }

    // Builds a copy in the active scene under `parent`, at the given local placement.
    GameObject& Instantiate(Transform* parent = nullptr) const;
    // Builds a copy at a world position and rotation.
    GameObject& Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;

private:
    std::string _name;
    Build _build;
};

inline GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return prefab.Instantiate(parent);
}
inline GameObject& Instantiate(const Prefab& prefab, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return prefab.Instantiate(position, rotation, parent);
}

}  // namespace engine
