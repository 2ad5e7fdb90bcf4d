// A loaded scene: owns its game objects, runs their hooks in the frame's phases and applies
// creations and destructions between phases, never while it walks a list.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/slab_pool.h"

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *_engine; }
    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }

    // A new active object at the origin, under `parent` (or at the root).
    GameObject& CreateGameObject(std::string_view name = "GameObject", Transform* parent = nullptr);

    // Look-ups over active objects (inactive ones too where asked).
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> GetRootGameObjects() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : _objects) {
            if (!go || !go->IsAlive() || (!includeInactive && !go->activeInHierarchy()))
                continue;
            if (T* t = go->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : _objects) {
            if (!go || !go->IsAlive() || (!includeInactive && !go->activeInHierarchy()))
                continue;
            for (T* t : go->GetComponents<T>())
                out.push_back(t);
        }
        return out;
    }
    // Live objects, and objects destroyed but not yet freed (see ApplyDestroys).
    size_t objectCount() const { return _objects.size() - _deadObjects; }

    // Destruction at the end of the frame (after `delay` seconds of game time when given), with
    // the children of a destroyed object. The object keeps working until then.
    void Destroy(GameObject& go, float delay = 0.0f);
    void Destroy(Component& c, float delay = 0.0f);
    // Destruction now: OnDisable and OnDestroy run before this returns.
    void DestroyImmediate(GameObject& go);
    void DestroyImmediate(Component& c);
    // Destruction in two halves, for a big batch whose end nothing watches (a dead character's
    // hair). At once, the object and its children leave the game: they read as destroyed
    // (references, look-ups, their parents' children), no hook or routine runs on them again,
    // and each component's OnShed gives up what outside systems hold of it (a collider's and a
    // body's places in the physics, in the order DestroyImmediate would give them up). Their
    // components' OnDisable and OnDestroy run later, just before they are freed, a budget a
    // frame. Only for objects whose OnDisable and OnDestroy nothing else relies on.
    void Shed(GameObject& go);
    // Sheds each in turn, as Shed(go) would, reading a few objects ahead: a batch of thousands
    // is bound by memory, and each object's own lines are then asked for before they are needed.
    void Shed(std::span<GameObject* const> objects);
    // Destroy's timing (the object keeps working until the frame's end, in its place in the
    // queue), with Shed's teardown then: for the same kind of object, when nothing may lose it
    // before the frame is over (a cut strand's segments).
    void ShedAtFrameEnd(GameObject& go);

    // Recycling, for templates whose copies come and go by the hundred (see Prefab). A copy
    // marked with its template's key is parked by Destroy instead of freed: at the end of the
    // frame, in the destroy queue's order, it leaves play as a destroyed object does (OnDisable
    // of its components and its descendants', its routines and invocations stopped, references to
    // them emptied, out of its parent and of the object list, so nothing finds, draws or touches
    // it), but nothing is torn down: no OnDestroy, and it waits whole in the scene's pool.
    // The scene holds the key for as long as it lives, so that no other template's key can take
    // its address and with it this template's parked copies.
    void MarkRecyclable(GameObject& go, const std::shared_ptr<const void>& key);
    // The copy of `key` parked last, back at the end of the object list (its descendants after
    // it, depth first) under `parent` and still inactive: activating it enables its components,
    // which Start again as new ones do. Null when none waits.
    // `asleep`, when given, says whether the copy was stocked (see StockCopy) and never woken:
    // activating it then wakes its components for the first time, Awake included.
    GameObject* TakeParked(const void* key, Transform* parent, bool* asleep = nullptr);
    size_t parkedCount(const void* key) const;
    // Builds a copy of a recycling template ahead of need (during loading) and parks it asleep.
    // Its root is inactive from the start, so no component of it wakes: no Awake, no OnEnable,
    // nothing registered anywhere, and its colliders take their ids only when they first register
    // (see buildingStock). So stocking draws no random number and moves no list, id or slot the
    // game sees; a stocked copy taken and activated wakes as a new copy does when its build closes.
    void StockCopy(const std::shared_ptr<const void>& key, std::string_view name,
                   const std::function<void(GameObject& root)>& build);
    // Sets aside what building copies of `key` until `count` wait parked will take: the pools'
    // blocks their builds took (as measured on the stock built so far) and room in the parking
    // lists. Then a top-up built over the next frames takes no fresh memory.
    void ReserveStock(const void* key, size_t count);
    // While a stock copy is built. Whatever hands out ids at construction hands none out then.
    static bool buildingStock() { return s_buildingStock; }

    // Template building: while a build is open, Awake and OnEnable of added components wait
    // until the outermost build closes, so a template's fields are set before Awake reads them.
    void BeginBuild() { ++_buildDepth; }
    void EndBuild();

    // ---- Frame phases, called by the engine in order ----------------------------------------
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ApplyDestroys();
    // At the end of a frame: grows the lists that have little room left, ahead of the frame that
    // would fill them (a big death's drop, a crowd of pick-ups taken at once).
    void GrowListsAhead();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    Engine* _engine;
    std::string _name;
    int _buildIndex;
    // Every object in creation order; an entry is null where a parked object was (counted in
    // _deadObjects until the list is compacted).
    std::vector<std::unique_ptr<GameObject>> _objects;

    // Per-hook lists of components; entries are nulled on removal and compacted between phases.
    std::vector<Component*> _fixedUpdaters, _updaters, _lateUpdaters;
    std::vector<Component*> _startQueue;
    std::vector<Component*> _startBatch;  // the queue being started, kept for its memory
    std::vector<Component*> _pendingAwake;
    struct PendingDestroy {
        Ref<Object> target;
        double dueTime;
        bool isGameObject;
        bool shed = false;
    };
    std::vector<PendingDestroy> _destroyQueue;
    int _buildDepth = 0;
    bool _hasDead = false;    // something was destroyed and waits to be freed
    size_t _deadObjects = 0;  // destroyed objects still in _objects
    // Destroyed objects out of _objects, freed a batch a frame: freeing the ten thousand hair
    // segments of a dead character at once would stall the frame for nothing anyone sees.
    // A shed object comes here at once, the others when the object list is compacted.
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    // Entries of _graveyard there at the last two frames' ends: a frame frees only those of the
    // one before the last, so a big death's shed waits out its frame and the next (its pick-ups'
    // first), which have enough to do.
    std::array<size_t, 2> _graveyardAt{};
    // Live objects that lost a component since the last ApplyDestroys.
    std::vector<GameObject*> _lostComponents;
    int _walkDepth = 0;
    bool _listsDirty = false;
    // Parked copies of one recycling template: each copy's objects (the root first), one copy
    // after another, and how many objects each copy has.
    struct Pool {
        std::shared_ptr<const void> key;
        std::vector<std::unique_ptr<GameObject>> objects;
        std::vector<uint32_t> sizes;
        // What the first stock builds took from the slab pools, and the most objects in a copy.
        SlabUse use;
        uint32_t copyObjects = 0;
    };
    static constexpr int kStockBuildsMeasured = 8;
    std::vector<Pool> _pools;
    static inline bool s_buildingStock = false;  // main thread only, like the scene

    Pool& PoolFor(const std::shared_ptr<const void>& key);
    Pool* FindPool(const void* key);

    // Only started, enabled components of active objects are in the per-frame lists.
    void AddToHookLists(Component& c);
    void RemoveFromHookLists(Component& c);
    void WakeComponent(Component& c);
    template <class Call>
    void RunHook(std::vector<Component*>& list, Call call);
    template <class Call>
    void ForEachAwakeActiveComponent(Call call);
    void CompactLists();
    // Drops the destroyed objects' entries from the object list (now and then) and the removed
    // components' from their objects, then compacts the hook lists.
    void CompactObjects();
    void DestroyObjectNow(GameObject& go);
    // While a batch shed runs: the parents its objects left, whose holes it closes once at its
    // end. Closing them as they pile up would rewrite every remaining child's place again and
    // again, when a dead character's hair leaves its container whole.
    // A batch's objects share a few parents at most; those of any more close their holes as
    // they go.
    static constexpr size_t kShedParents = 16;
    bool _batchShed = false;
    std::vector<Transform*> _shedParents;
    // Frames the object list's compaction still waits after a batch shed: a big death's frame
    // and the two after it (its pick-ups' first) have enough to do, and a compaction reads every
    // object in the scene.
    static constexpr uint8_t kCompactionWait = 3;
    uint8_t _compactionWait = 0;
    // The second half of a Shed: OnDisable and OnDestroy of the object's components.
    void FinishShed(GameObject& go);
    // Finishes the shed objects of `objects` from `from` on (to be freed next, or the scene
    // going).
    void FinishSheds(const std::vector<std::unique_ptr<GameObject>>& objects, size_t from,
                     size_t to = SIZE_MAX);
    // Ends (nulls) objects from..to-1 of the graveyard and takes their entries out.
    void FreeGraveyard(size_t from, size_t to);
    template <class List>
    static void ReadAheadStages(const List& objects, size_t i, size_t to);
    void ParkObjectNow(GameObject& go);
    // Parks a whole copy (the root and its descendants) as one entry of `pool`.
    void ParkCopy(GameObject& root, Pool& pool);
    void ParkTree(GameObject& go, Pool& pool);
    // `alone`: the component goes without its object, which keeps living.
    void DestroyComponentNow(Component& c, bool alone = true);
    // Takes `c` out of every list (hooks, start queue).
    void UnregisterComponent(Component& c);
    // Moves `go` (a root object) out of this scene into `target`.
    std::unique_ptr<GameObject> Release(GameObject& go);
    void Adopt(std::unique_ptr<GameObject> go);
};

// Destroys at the end of the frame, like Scene::Destroy on the object's own scene.
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);

}  // namespace engine
