#include "engine/core/component.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

Component::~Component() = default;

// Out of line on purpose: an inline empty body invites the compiler to test every call against it,
// which costs more in the per-frame walks than the call itself.
void Component::FixedUpdate() {}
void Component::Update() {}
void Component::LateUpdate() {}

const std::string& Component::name() const {
    return _gameObject->name();
}

namespace {

// Free lists of fixed-size blocks carved from 64 KiB slabs, one list per 16-byte size class.
// Only the main thread creates and destroys components.
class SlabPool {
public:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kMaxPooled = 1024;
    static constexpr size_t kSlabBytes = 64 * 1024;

    void* Allocate(size_t size) {
        if (size > kMaxPooled)
            return ::operator new(size);
        FreeBlock*& head = _free[ClassOf(size)];
        if (!head)
            Refill(ClassOf(size));
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    void Release(void* p, size_t size) {
        if (size > kMaxPooled) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<FreeBlock*>(p);
        FreeBlock*& head = _free[ClassOf(size)];
        b->next = head;
        head = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule; }

    void Refill(size_t cls) {
        const size_t block = cls * kGranule;
        auto slab = std::make_unique<std::byte[]>(kSlabBytes);
        // Thread the blocks so that allocation walks the slab upward.
        FreeBlock* head = nullptr;
        const size_t count = kSlabBytes / block;
        for (size_t i = count; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(slab.get() + i * block);
            b->next = head;
            head = b;
        }
        _free[cls] = head;
        _slabs.push_back(std::move(slab));
    }

    FreeBlock* _free[kMaxPooled / kGranule + 1] = {};
    std::vector<std::unique_ptr<std::byte[]>> _slabs;
};

SlabPool& Pool() {
    // Never destroyed: components of static objects may be freed during exit.
    static SlabPool* pool = new SlabPool();
    return *pool;
}

}  // namespace

void* Component::operator new(size_t size) {
    return Pool().Allocate(size);
}
void Component::operator delete(void* p, size_t size) noexcept {
    Pool().Release(p, size);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    RefreshEnabledState();
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

void Component::RefreshEnabledState() {
    const bool want = _awoken && IsAlive() && isActiveAndEnabled();
    if (want == _enabledState)
        return;
    _enabledState = want;
    Scene& scene = _gameObject->scene();
    if (want) {
        OnEnable();
        if (_started) {
            if (_enabledState)
                scene.AddToHookLists(*this);
        } else if (!_startQueued) {
            _startQueued = true;
            scene._startQueue.push_back(this);
        }
    } else {
        scene.RemoveFromHookLists(*this);
        OnDisable();
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    if (!_gameObject->activeInHierarchy() || !IsAlive()) {
        Log::Error("coroutine not started: '{}' is inactive", _gameObject->name());
        return {};
    }
    return {_gameObject->scene().engine().scheduler().Start(*this, std::move(routine))};
}

void Component::StopCoroutine(CoroutineHandle handle) {
    if (handle)
        _gameObject->scene().engine().scheduler().Stop(handle.id);
}

void Component::StopAllCoroutines() {
    _gameObject->scene().engine().scheduler().StopAll(*this);
}

void Component::ScheduleInvoke(std::string_view name, std::function<void()> call, float delay,
                               float rate) {
    Scheduler& s = _gameObject->scene().engine().scheduler();
    s.Invoke(*this, name, std::move(call), delay, rate);
}

void Component::CancelInvoke() {
    _gameObject->scene().engine().scheduler().CancelInvoke(*this, "");
}

void Component::CancelInvoke(std::string_view name) {
    if (name.empty())
        return;
    _gameObject->scene().engine().scheduler().CancelInvoke(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    if (name.empty())
        return false;
    return _gameObject->scene().engine().scheduler().IsInvoking(*this, name);
}

bool Component::IsInvoking() const {
    return _gameObject->scene().engine().scheduler().IsInvoking(*this, "");
}

}  // namespace engine
