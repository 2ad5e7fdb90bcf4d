/*
 * Plays one clip at a time on an object and its children. Play picks the clip and resets the time,
 * Update advances it, and both end in Apply, which samples every track and writes the result to
 * its transform.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

Vector3 AnimationTrack::Sample(float time) const {
    if (keys.empty())
        return Vector3(0.0f);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so there is a
    // key on both sides. With keys 0 at 0 s and 10 at 2 s, time 0.5 gives t = 0.25 and the value
    // 2.5.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const auto prev = next - 1;
    const float span = next->time - prev->time;
    const float t = span > 0.0f ? (time - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * t;
}

bool Animator::HasState(std::string_view stateName) const {
    return std::any_of(clips.begin(), clips.end(),
                       [&](const AnimationClip& c) { return c.name == stateName; });
}

void Animator::Play(std::string_view stateName) {
    for (const AnimationClip& c : clips) {
        if (c.name != stateName)
            continue;
        // This points into `clips`, so changing that vector while a state plays can leave it
        // dangling.
        _clip = &c;
        _current = c.name;
        _time = 0.0f;
        // Shows the first pose at once instead of at the next Update.
        Apply();
        return;
    }
    if (std::find(_reportedUnknown.begin(), _reportedUnknown.end(), stateName) ==
        _reportedUnknown.end()) {
        _reportedUnknown.emplace_back(stateName);
        Log::Error("animator on '{}' has no state \"{}\"", name(), stateName);
    }
}

void Animator::Update() {
    if (!_clip)
        return;
    _time += Time::deltaTime() * speed;
    // A clip that doesn't loop lets its time run on, and Sample holds the last key.
    if (_clip->loop && _clip->length > 0.0f)
        _time = std::fmod(_time, _clip->length);
    Apply();
}

void Animator::Apply() {
    for (const AnimationTrack& track : _clip->tracks) {
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!t)
            continue;
        const Vector3 v = track.Sample(_time);
        switch (track.property) {
            case AnimationTrack::Property::LocalPosition:
                t->SetLocalPosition(v);
                break;
            case AnimationTrack::Property::LocalEulerAngles:
                t->SetLocalEulerAngles(v);
                break;
            case AnimationTrack::Property::LocalScale:
                t->SetLocalScale(v);
                break;
        }
    }
}

}  // namespace engine
