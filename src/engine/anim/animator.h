// Animation playback by state name: each state is a clip of keyframe tracks that move, turn or
// scale named child transforms of the animated object. Plays in Update; never touches physics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Keyframe {
    float time;
    Vector3 value;  // position, Euler angles in degrees, or scale
};

struct AnimationTrack {
    enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
    // Path of the animated child below the animator's object ("" for the object itself).
    std::string path;
    Property property = Property::LocalPosition;
    std::vector<Keyframe> keys;  // sorted by time

    // The value at `time`, linearly interpolated and held at both ends.
    Vector3 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<AnimationTrack> tracks;
};

class Animator : public Component {
public:
    std::vector<AnimationClip> clips;
    float speed = 1.0f;

    // Switches to the named state from its start; an unknown name logs an error once per name
    // and leaves the current state playing.
    void Play(std::string_view stateName);
    const std::string& currentState() const { return _current; }
    float stateTime() const { return _time; }
    bool HasState(std::string_view stateName) const;

    void Update() override;

private:
    std::string _current;
    const AnimationClip* _clip = nullptr;
    float _time = 0.0f;
    std::vector<std::string> _reportedUnknown;

    void Apply();
};

}  // namespace engine
