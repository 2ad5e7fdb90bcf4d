/*
 * Mixes effect voices and music loops into interleaved stereo. The game's calls only change
 * voices, loops and target levels; Render moves the actual levels toward those targets frame by
 * frame and frees what has ended. One mutex guards this shared state, and Render holds it for its
 * whole block, so the other calls wait for it.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

// Above this the sum is bent softly toward 1 instead of clipping hard.
constexpr float kKnee = 0.75f;

float Limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee)
        return x;
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0.0f ? -bent : bent;
}

// One step of a level toward its target; a full swing takes about `frames` frames.
float Approach(float level, float target, float step) {
    if (level < target)
        return std::min(target, level + step);
    return std::max(target, level - step);
}

}  // namespace

Mixer::Mixer(int sampleRate, int maxVoices)
    : _sampleRate(sampleRate > 0 ? sampleRate : 44100),
      _fadeFrames(std::max(1, _sampleRate / 200)),  // 5 ms
      _voices(static_cast<size_t>(std::max(1, maxVoices))) {}

// A voice already fading keeps its count, so asking twice doesn't restart the fade.
void Mixer::FadeOut(Voice& v) {
    if (v.clip && v.fadeLeft < 0)
        v.fadeLeft = _fadeFrames;
}

bool Mixer::Play(const ClipRef& clip, const PlayOptions& o) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0)
        return false;
    std::lock_guard lock(_mutex);
    if (o.group != 0 && o.maxInGroup > 0) {
        // Make room in the group: the oldest ones still sounding fade out.
        std::vector<Voice*> members;
        for (Voice& v : _voices)
            if (v.clip && v.group == o.group && v.fadeLeft < 0)
                members.push_back(&v);
        std::sort(members.begin(), members.end(),
                  [](const Voice* a, const Voice* b) { return a->started < b->started; });
        // Leaves room for the new voice too: with a limit of 3 and 3 sounding, only i = 0 passes
        // the test, so the oldest fades and two stay.
        for (size_t i = 0; i + static_cast<size_t>(o.maxInGroup) <= members.size(); ++i)
            FadeOut(*members[i]);
    }
    Voice* slot = nullptr;
    for (Voice& v : _voices)
        if (!v.clip) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Every voice busy (the game's own limits make it rare): the oldest one gives way.
        Voice* oldest = &_voices.front();
        for (Voice& v : _voices)
            if (v.started < oldest->started)
                oldest = &v;
        slot = oldest;
    }
    const float pan = std::clamp(o.pan, -1.0f, 1.0f);
    // Equal-power panning, unity in the middle.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    // The factor is the square root of 2, since cosine and sine are both about 0.707 in the
    // middle. Full left gives 1.414 on the left and 0 on the right.
    const float g = std::max(0.0f, o.gain) * 1.41421356f;
    *slot = Voice{};
    slot->clip = clip;
    // Source samples to advance per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz mixer
    // steps by 1.0. The floor on pitch keeps the voice moving, so it reaches its end.
    slot->step = static_cast<double>(std::max(0.01f, o.pitch)) * clip->sampleRate / _sampleRate;
    slot->left = g * std::cos(angle);
    slot->right = g * std::sin(angle);
    slot->group = o.group;
    slot->started = ++_playCount;
    return true;
}

void Mixer::SetMusic(const ClipRef& clip) {
    std::lock_guard lock(_mutex);
    Loop& current = _music[0];
    if (current.clip == clip)
        return;
    // The old loop fades out from where it is; the new one fades in from its start.
    _music[1] = current;
    // Only the target changes. The copied position and level carry on, so the fade begins at the
    // present loudness.
    _music[1].target = 0.0f;
    current = Loop{};
    // An empty clip is stored as null, because Render reads a sample from every loop that has a
    // clip before it checks the position.
    current.clip = clip && !clip->samples.empty() ? clip : nullptr;
    current.target = 1.0f;
}

void Mixer::SetEffectsGain(float gain) {
    std::lock_guard lock(_mutex);
    _effectsTarget = std::max(0.0f, gain);
}

void Mixer::SetMusicGain(float gain) {
    std::lock_guard lock(_mutex);
    _musicTarget = std::max(0.0f, gain);
}

void Mixer::StopAll() {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        v = Voice{};
    _music[0] = Loop{};
    _music[1] = Loop{};
}

// Voices that are fading out are left out, just as Play ignores them when it counts a group.
int Mixer::playingVoices(int group) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const Voice& v : _voices)
        n += v.clip && v.fadeLeft < 0 && (group == 0 || v.group == group) ? 1 : 0;
    return n;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0)
        return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(_mutex);
    // At 44100 Hz the fade is 220 frames, so a bus takes 880 frames to go from 0 to 1.
    const float busStep = 1.0f / static_cast<float>(4 * _fadeFrames);   // 20 ms
    const float loopStep = 1.0f / static_cast<float>(_sampleRate / 2);  // 0.5 s crossfade
    for (int f = 0; f < frames; ++f) {
        _effectsGain = Approach(_effectsGain, _effectsTarget, busStep);
        _musicGain = Approach(_musicGain, _musicTarget, busStep);
        float l = 0.0f, r = 0.0f;
        for (Voice& v : _voices) {
            if (!v.clip)
                continue;
            const std::vector<float>& s = v.clip->samples;
            const size_t i = static_cast<size_t>(v.position);
            if (i >= s.size()) {
                v = Voice{};
                continue;
            }
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // Past the last sample the interpolation runs toward zero, so the clip doesn't stop on
            // a step.
            const float next = i + 1 < s.size() ? s[i + 1] : 0.0f;
            float x = s[i] + (next - s[i]) * frac;
            if (v.fadeLeft >= 0) {
                x *= static_cast<float>(v.fadeLeft) / static_cast<float>(_fadeFrames);
                // The factor falls from 1 to 0. On the frame where it is 0 the count drops to -1
                // and the voice is freed, having nothing left to add.
                if (--v.fadeLeft < 0) {
                    v = Voice{};
                    continue;
                }
            }
            l += x * v.left;
            r += x * v.right;
            v.position += v.step;
        }
        l *= _effectsGain;
        r *= _effectsGain;
        float m = 0.0f;
        for (Loop& loop : _music) {
            if (!loop.clip)
                continue;
            loop.level = Approach(loop.level, loop.target, loopStep);
            // Both tests are needed: a loop fading in also starts at level 0, but its target is 1.
            if (loop.level <= 0.0f && loop.target <= 0.0f) {
                loop = Loop{};
                continue;
            }
            const std::vector<float>& s = loop.clip->samples;
            // Music moves one sample per frame with no resampling, so a clip at another rate would
            // play at the wrong pitch.
            m += s[loop.position] * loop.level;
            if (++loop.position >= s.size())
                loop.position = 0;
        }
        m *= _musicGain;
        // Limiting comes after effects and music are summed, as two parts below the knee can
        // exceed it together.
        out[2 * f] = Limit(l + m);
        out[2 * f + 1] = Limit(r + m);
    }
    _rendered.fetch_add(frames);
}

}  // namespace engine::audio
