// A loose uniform grid over the horizontal plane (x, z), one per layer, for the small colliders of
// the game: each item sits in the one cell that holds the centre of its bounds, so moving inside a
// cell costs nothing. Items too large for a cell go to a per-layer list. Flat arrays, no per-call
// allocation once warm; never calls back into the scene.
//
// Each layer knows how far its widest placed item reaches from its centre, so a query looks only
// at the cells whose items can reach its box: for hair segments a quarter unit, not half a cell.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/float4.h"
#include "engine/physics/shapes.h"
#include "engine/physics/slot.h"

namespace engine::physics {

class UniformGrid {
public:
    static constexpr int kLayers = 32;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    explicit UniformGrid(float cellSize = 2.0f);

    float cellSize() const { return _cellSize; }
    // Changes the cell size and re-bins every item. A size that is not a positive finite number
    // is ignored.
    void SetCellSize(float size);

    // Items are small indices chosen by the caller. Bounds that are not finite keep the item
    // registered but out of every query until they are finite again.
    void Insert(uint32_t item, int layer, const Aabb& bounds);
    // Updates the bounds; the item changes cell only when the centre of its bounds leaves it.
    // Inline so that the common case (same cell) keeps the bounds in registers.
    void Move(uint32_t item, const Aabb& bounds) {
        _bounds[item] = bounds;
        uint64_t key = 0;
        float half = 0.0f;
        const Where w = Classify(bounds, key, half);
        if (w == _where[item] && (w != kPlaced || key == _cell[item])) {
            if (w == kPlaced)
                Widen(item, half);
            return;
        }
        Relink(item, w, key);
    }
    // Lets the item's layer reach `half` (a half width in x or z) from an item's centre. Moves
    // through SphereMoves do not widen the layer: whoever grows a sphere's radius calls this
    // first.
    void Widen(uint32_t item, float half) {
        if (!Contains(item))
            return;
        float& reach = _layers[static_cast<size_t>(_layer[item])].reach;
        reach = half > reach ? half : reach;  // NaN leaves it: such bounds are never placed
    }
    // Moves spheres one after another (the hair's sync) with the grid's arrays and constants in
    // locals for the whole run, where the grid's own members would be reloaded after every store
    // the caller makes. Valid until the next Insert or SetCellSize.
    class SphereMoves {
    public:
        explicit SphereMoves(UniformGrid& grid)
            : _grid(&grid),
              _bounds(grid._bounds.data()),
              _cell(grid._cell.data()),
              _inverse(Splat4(grid._invCellSize)) {
            // Cell numbers within 1e8 either way stay far inside CellCoord's clamp, where the
            // plain floor gives the same cell.
            const float far = 1.0e8f * grid._cellSize;
            const float any = std::numeric_limits<float>::max();
            _low = Float4{-far, -any, -far, 0.0f};
            _high = Float4{far, any, far, grid._cellSize * 0.5f};
        }
        // Moves `item` to the sphere (centre x, y, z and radius in one vector), bounds and cell
        // worked out four lanes at a time, and returns true. Returns false and moves nothing
        // when the sphere needs Move's general way: a value that is not finite, a radius that is
        // negative or wider than half a cell, or a centre so far out that its cell number nears
        // the clamp.
        bool Move(uint32_t item, Float4 sphere) {
            if (!AllLanes4((sphere >= _low) & (sphere <= _high)))
                return false;
            assert(sphere[3] <= _grid->_layers[static_cast<size_t>(_grid->_layer[item])].reach &&
                   "a sphere's radius grew without Widen");
            // Aabb is min then max, six floats: two overlapping four-float stores, the first
            // x - r, y - r, z - r and the second z - r, x + r, y + r, z + r.
            const Float4 r = __builtin_shufflevector(sphere, sphere, 3, 3, 3, 3);
            float* b = &_bounds[item].min.x;
            Store4(b, sphere - r);
            Store4(b + 2, __builtin_shufflevector(sphere, sphere, 2, 0, 1, 2) + r * _signs);
            // The cell CellCoord gives for x and z, unclamped: the range check keeps it small.
            // Lanes z then x make one 64-bit lane with x in the high half (little-endian).
            const Int4 cell = FloorToInt4(sphere * _inverse);
            using Key2 = uint64_t __attribute__((vector_size(16)));
            const uint64_t key =
                reinterpret_cast<Key2>(__builtin_shufflevector(cell, cell, 2, 0, 2, 0))[0];
            if (_cell[item] != key)  // not placed, or placed elsewhere
                _grid->Relink(item, kPlaced, key);
            return true;
        }

    private:
        UniformGrid* _grid;
        Aabb* _bounds;
        const uint64_t* _cell;
        Float4 _inverse, _low, _high;
        Float4 _signs{-1.0f, 1.0f, 1.0f, 1.0f};
    };

    void SetLayer(uint32_t item, int layer);
    void Remove(uint32_t item);
    void Clear();

    bool Contains(uint32_t item) const { return item < _layer.size() && _layer[item] >= 0; }
    // Items the per-item arrays hold before one of them must grow.
    size_t capacity() const;
    // Grows the first per-item array that holds fewer than `n` items to `n`; whether one did.
    bool ReserveOne(size_t n);
    // Grows the first layer's list of members that has little room left, ahead of need; whether
    // one did.
    bool GrowListsAhead();
    int LayerOf(uint32_t item) const { return _layer[item]; }
    const Aabb& BoundsOf(uint32_t item) const { return _bounds[item]; }
    // Number of items on `layer` (placed or not).
    uint32_t Count(int layer) const { return static_cast<uint32_t>(_layers[layer].members.size()); }
    const std::vector<uint32_t>& Members(int layer) const { return _layers[layer].members; }
    uint32_t layersInUse() const { return _layersInUse; }

    // Calls visit(item) once for every item on a layer of `layerMask` whose bounds overlap `box`.
    template <class Visit>
    void Query(const Aabb& box, uint32_t layerMask, Visit&& visit) const {
        layerMask &= _layersInUse;
        while (layerMask) {
            const int layer = __builtin_ctz(layerMask);
            layerMask &= layerMask - 1;
            QueryLayer(box, layer, visit);
        }
    }

    template <class Visit>
    void QueryLayer(const Aabb& box, int layer, Visit&& visit) const {
        AnyInLayer(box, layer, [&](uint32_t item) {
            visit(item);
            return false;
        });
    }

    // Whether test(item) is true for an item that Query would visit; the walk stops at the
    // first such item (a free-spot test needs only one).
    template <class Test>
    bool Any(const Aabb& box, uint32_t layerMask, Test&& test) const {
        layerMask &= _layersInUse;
        while (layerMask) {
            const int layer = __builtin_ctz(layerMask);
            layerMask &= layerMask - 1;
            if (AnyInLayer(box, layer, test))
                return true;
        }
        return false;
    }

    template <class Test>
    bool AnyInLayer(const Aabb& box, int layer, Test&& test) const {
        const LayerCells& lc = _layers[layer];
        if (lc.members.empty())
            return false;
        for (uint32_t item : lc.oversize)
            if (_bounds[item].Overlaps(box) && test(item))
                return true;
        if (lc.placed == 0)
            return false;
        const float m = Margin(lc.reach, box);
        int64_t x0 = CellCoord(box.min.x - m), x1 = CellCoord(box.max.x + m);
        int64_t z0 = CellCoord(box.min.z - m), z1 = CellCoord(box.max.z + m);
        x0 = x0 > lc.minX ? x0 : lc.minX;
        x1 = x1 < lc.maxX ? x1 : lc.maxX;
        z0 = z0 > lc.minZ ? z0 : lc.minZ;
        z1 = z1 < lc.maxZ ? z1 : lc.maxZ;
        if (x0 > x1 || z0 > z1)
            return false;
        const uint64_t cells =
            static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(z1 - z0 + 1);
        if (cells > lc.placed) {
            // Scanning the layer's items is cheaper than probing that many cells.
            for (uint32_t item : lc.members)
                if (_where[item] == kPlaced && _bounds[item].Overlaps(box) && test(item))
                    return true;
            return false;
        }
        for (int64_t x = x0; x <= x1; ++x) {
            for (int64_t z = z0; z <= z1; ++z) {
                if (!lc.MayHold(x, z))
                    continue;
                const int32_t slot = lc.Find(Key(x, z));
                if (slot < 0)
                    continue;
                for (uint32_t it = lc.cells[static_cast<size_t>(slot)].head; it != kNone;
                     it = _next[it])
                    if (_bounds[it].Overlaps(box) && test(it))
                        return true;
            }
        }
        return false;
    }

private:
    enum Where : uint8_t { kPlaced, kOversize, kDetached };
    // A power of two: 128 cells of the usual 2 units span any arena.
    static constexpr int64_t kFold = 128;
    // Coordinates are clamped to +-1e9, so this key never names a cell.
    static constexpr uint64_t kEmptyKey = 0x8000000080000000ull;

    // Open-addressed map from cell key to the head of the cell's item list. Emptied cells keep
    // their key until the table is rebuilt.
    struct LayerCells {
        // A cell's key and the head of its list side by side: a probe then costs one cache
        // line, not two.
        struct Cell {
            uint64_t key;
            uint32_t head;
        };
        std::vector<Cell> cells;
        // The table before the last rebuild, kept for its memory: emptied cells pile up as
        // items cross cell borders, so a table of the same size is rebuilt again and again.
        std::vector<Cell> spare;
        uint32_t used = 0;
        uint32_t placed = 0;
        std::vector<uint32_t> members;
        std::vector<uint32_t> oversize;
        int64_t minX = INT64_MAX, maxX = INT64_MIN, minZ = INT64_MAX, maxZ = INT64_MIN;
        // The widest half width (x or z) of any item placed since the layer last had none, at
        // most half a cell: no placed item's centre lies farther than this outside its bounds.
        float reach = 0.0f;
        // Which cells may hold items, folded onto kFold x kFold (cells kFold apart share a
        // place): a query skips the places whose bit is clear without probing the table, which
        // in a crowded arena is most of what a free-spot test costs. `holding` counts the
        // non-empty cells on each place; both are made when the layer first places an item.
        std::vector<uint64_t> mayHold;
        std::vector<uint32_t> holding;

        int32_t Find(uint64_t key) const;
        static size_t Fold(int64_t x, int64_t z) {
            return static_cast<size_t>(x & (kFold - 1)) * kFold +
                   static_cast<size_t>(z & (kFold - 1));
        }
        bool MayHold(int64_t x, int64_t z) const {
            const size_t f = Fold(x, z);
            return (mayHold[f >> 6] >> (f & 63)) & 1u;
        }
        // A cell has become non-empty, or empty.
        void Filled(int64_t x, int64_t z);
        void Emptied(int64_t x, int64_t z);
        uint32_t& HeadFor(uint64_t key);
        void Rebuild();
    };

    float _cellSize;
    float _invCellSize;
    std::array<LayerCells, kLayers> _layers;
    uint32_t _layersInUse = 0;

    std::vector<int8_t> _layer;  // -1 when the item is not in the grid
    std::vector<uint8_t> _where;
    std::vector<uint64_t> _cell;  // the cell's key while placed, otherwise kEmptyKey
    std::vector<uint32_t> _next, _prev;
    std::vector<uint32_t> _memberPos, _oversizePos;
    std::vector<Aabb> _bounds;

    int64_t CellCoord(float v) const {
        float c = v * _invCellSize;
        c = c > -1.0e9f ? c : -1.0e9f;  // NaN too; both lines compile to a min or max
        c = c < 1.0e9f ? c : 1.0e9f;
        const auto i = static_cast<int64_t>(c);
        return i - static_cast<int64_t>(static_cast<float>(i) > c);  // floor, without a branch
    }
    static uint64_t Key(int64_t x, int64_t z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(x))) << 32) |
               static_cast<uint32_t>(static_cast<int32_t>(z));
    }
    // How far outside `box` the centre of a placed item that overlaps it may lie, on a layer
    // reaching `reach`. The slack covers the rounding of centres and of the cell range's ends
    // (relative errors of 2^-24 each); never more than half a cell, which holds for any item.
    float Margin(float reach, const Aabb& box) const {
        const float ax = std::max(std::abs(box.min.x), std::abs(box.max.x));
        const float az = std::max(std::abs(box.min.z), std::abs(box.max.z));
        const float m = reach + (reach + std::max(ax, az)) * 0x1p-20f;
        const float half = _cellSize * 0.5f;
        return m < half ? m : half;  // NaN too
    }
    // Where bounds belong: a cell (its key), the oversize list or nowhere; `half` is the wider
    // of the half widths in x and z.
    Where Classify(const Aabb& b, uint64_t& key, float& half) const {
        const float hx = (b.max.x - b.min.x) * 0.5f;
        const float hz = (b.max.z - b.min.z) * 0.5f;
        half = hx > hz ? hx : hz;
        // NaN fails both comparisons of each pair below; infinities make hx or hz infinite.
        if (!(hx >= 0.0f && hz >= 0.0f && b.min.y <= b.max.y))
            return kDetached;
        if (!(hx <= _cellSize * 0.5f && hz <= _cellSize * 0.5f))
            return std::isfinite(hx) && std::isfinite(hz) ? kOversize : kDetached;
        key = Key(CellCoord((b.min.x + b.max.x) * 0.5f), CellCoord((b.min.z + b.max.z) * 0.5f));
        return kPlaced;
    }
    void Relink(uint32_t item, Where where, uint64_t key);
    void Attach(uint32_t item, Where where, uint64_t key);
    void Detach(uint32_t item);
};

}  // namespace engine::physics
