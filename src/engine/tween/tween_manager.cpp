#include "engine/tween/tween_manager.h"

#include <cassert>

#include "engine/tween/tween_handle.h"

namespace engine {
namespace {

bool HasAncestorLinkedTo(const TweenCore& tween, const void* target) {
    for (const TweenCore* p = tween.parent(); p; p = p->parent())
        if (p->targetKey() == target)
            return true;
    return false;
}

}  // namespace

TweenManager::TweenManager() : _alive(std::make_shared<char>(0)) {
    // Room for a big death's grow-in tweens at once, so that play never grows the tables.
    constexpr size_t kTypicalPeak = 1024;
    _slots.reserve(kTypicalPeak);
    _freeSlots.reserve(kTypicalPeak);
    _topLevel.reserve(kTypicalPeak);
}

TweenManager::~TweenManager() {
    // Handles read as empty from here on.
    _alive.reset();
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime, bool scaled) {
    assert(!_inUpdate && "tweens are stepped once per frame, never from a tween callback");
    if (!(deltaTime > 0.0f))
        deltaTime = 0.0f;
    if (!(unscaledDeltaTime > 0.0f))
        unscaledDeltaTime = 0.0f;
    _inUpdate = true;
    ++_busy;
    // Only the tweens that exist now; those made by callbacks wait for the next frame. Slots are
    // looked up again each time because callbacks may grow the table.
    const size_t count = _topLevel.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore* tween = _slots[_topLevel[i]].tween.get();
        if (!tween || tween->parent() || tween->IsDone() || (!scaled && !tween->unscaled))
            continue;
        tween->Advance(tween->unscaled ? unscaledDeltaTime : deltaTime);
    }
    --_busy;
    _inUpdate = false;
    Compact();
}

void TweenManager::Clear() {
    for (Slot& slot : _slots)
        if (slot.tween)
            slot.tween->_killed = true;
    Compact();
}

int TweenManager::KillAll(const void* target, bool complete) {
    if (!target)
        return 0;
    int killed = 0;
    ++_busy;
    // Completion callbacks may add tweens; those are not this call's business.
    const size_t count = _slots.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore* tween = _slots[i].tween.get();
        if (!tween || tween->targetKey() != target || !tween->IsActive())
            continue;
        if (HasAncestorLinkedTo(*tween, target))
            continue;  // stops with its sequence
        tween->Kill(complete);
        ++killed;
    }
    --_busy;
    Compact();
    return killed;
}

void TweenManager::Kill(TweenCore& tween, bool complete) {
    ++_busy;
    tween.Kill(complete);
    --_busy;
    Compact();
}

int TweenManager::activeCount() const {
    int n = 0;
    for (uint32_t slot : _topLevel) {
        const TweenCore* tween = _slots[slot].tween.get();
        if (tween && !tween->parent() && !tween->IsDone())
            ++n;
    }
    return n;
}

TweenHandle TweenManager::Add(std::unique_ptr<TweenCore> tween) {
    assert(tween);
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    tween->_slot = slot;
    _slots[slot].tween = std::move(tween);
    _topLevel.push_back(slot);
    return HandleOf(*_slots[slot].tween);
}

TweenHandle TweenManager::HandleOf(const TweenCore& tween) {
    return TweenHandle(_alive, this, tween.slot(), _slots[tween.slot()].generation);
}

TweenCore* TweenManager::Find(uint32_t slot, uint32_t generation) const {
    if (slot >= _slots.size() || _slots[slot].generation != generation)
        return nullptr;
    return _slots[slot].tween.get();
}

void TweenManager::Compact() {
    if (_busy > 0)
        return;
    size_t kept = 0;
    for (uint32_t slot : _topLevel) {
        TweenCore* tween = _slots[slot].tween.get();
        if (!tween || tween->parent())
            continue;  // gone, or now owned by a sequence
        if (tween->IsDone()) {
            Free(*tween);
            continue;
        }
        _topLevel[kept++] = slot;
    }
    _topLevel.resize(kept);
}

void TweenManager::Free(TweenCore& tween) {
    if (auto* sequence = dynamic_cast<SequenceCore*>(&tween))
        for (TweenCore* child : sequence->children())
            Free(*child);
    const uint32_t slot = tween.slot();
    ++_slots[slot].generation;  // old handles now read as empty
    _freeSlots.push_back(slot);
    _slots[slot].tween.reset();
}

}  // namespace engine
