/*
 * Bins items by the x and z of their bounds into square cells, separately for each layer, with a
 * hash table from cell key to the first item of a linked list. Per-item data sits in parallel
 * arrays indexed by item number, so linking and unlinking need no node allocation. Insert
 * registers an item, classifies its bounds and attaches it to a cell or to the layer's oversize
 * list; moving or removing it detaches it first. Detaching reads the stored key, layer and table,
 * so those must stay intact until it is done.
 */
#include "engine/physics/uniform_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics {
namespace {

// A full 64-bit finaliser: the table takes the low bits, so both coordinates must reach them.
inline size_t HashKey(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return static_cast<size_t>(k);
}

// Takes `item` out of `list`, whose entries' indices `at` keeps, by moving the last entry into
// its place.
void SwapRemove(std::vector<uint32_t>& list, std::vector<uint32_t>& at, uint32_t item) {
    const uint32_t i = at[item];
    const uint32_t last = list.back();
    list[i] = last;
    // Must come before item's own entry is cleared: when item is the last one, both writes hit the
    // same place and kNone has to win. Removing 7 from [7, 3, 9] gives [9, 3] with at[9] = 0.
    at[last] = i;
    list.pop_back();
    at[item] = UniformGrid::kNone;
}

}  // namespace

int32_t UniformGrid::LayerCells::Find(uint64_t key) const {
    if (cells.empty())
        return -1;
    const size_t mask = cells.size() - 1;
    // The probe ends because HeadFor keeps at least half of the cells free of keys. The mask
    // stands in for a modulo and needs a power-of-two size.
    for (size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
        if (cells[i].key == key)
            return static_cast<int32_t>(i);
        if (cells[i].key == kEmptyKey)
            return -1;
    }
}

// The reference points into the table and is lost at the next rebuild. A new key comes back with
// head kNone, and the caller must link an item to it.
uint32_t& UniformGrid::LayerCells::HeadFor(uint64_t key) {
    // used also counts emptied cells, since they lengthen probes too. A table of 64 takes 32 keys
    // and rebuilds at the next call; an empty table rebuilds at once.
    if ((used + 1) * 2 > cells.size())
        Rebuild();
    const size_t mask = cells.size() - 1;
    for (size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
        Cell& cell = cells[i];
        if (cell.key == key)
            return cell.head;
        if (cell.key == kEmptyKey) {
            cell = {key, kNone};
            ++used;
            return cell.head;
        }
    }
}

void UniformGrid::LayerCells::Filled(int64_t x, int64_t z) {
    if (holding.empty()) {
        holding.assign(static_cast<size_t>(kFold * kFold), 0);
        mayHold.assign(static_cast<size_t>(kFold * kFold / 64), 0);
    }
    const size_t f = Fold(x, z);
    // Different cells can fold to the same entry, so they are counted and the bit is set by the
    // first. Entry 130 is bit 2 of word 2.
    if (holding[f]++ == 0)
        mayHold[f >> 6] |= uint64_t{1} << (f & 63);
}

void UniformGrid::LayerCells::Emptied(int64_t x, int64_t z) {
    const size_t f = Fold(x, z);
    assert(holding[f] > 0);
    // The bit goes only with the last occupied cell of the entry. A clear bit thus proves
    // emptiness, while a set one is just a hint.
    if (--holding[f] == 0)
        mayHold[f >> 6] &= ~(uint64_t{1} << (f & 63));
}

void UniformGrid::LayerCells::Rebuild() {
    // Drops emptied cells and sizes the table for the live ones, at most a quarter full.
    size_t live = 0;
    for (const Cell& cell : cells)
        if (cell.key != kEmptyKey && cell.head != kNone)
            ++live;
    size_t capacity = 64;
    // 20 live cells need (20 + 1) * 4 = 84, so the size goes from 64 to 128.
    while ((live + 1) * 4 > capacity)
        capacity *= 2;
    spare.assign(capacity, Cell{kEmptyKey, kNone});
    // The old table stays in spare, to be read below and to lend its memory to the next rebuild.
    spare.swap(cells);
    used = 0;
    const size_t mask = capacity - 1;
    for (const Cell& cell : spare) {
        if (cell.key == kEmptyKey || cell.head == kNone)
            continue;
        size_t i = HashKey(cell.key) & mask;
        while (cells[i].key != kEmptyKey)
            i = (i + 1) & mask;
        cells[i] = cell;
        ++used;
    }
}

// SetCellSize ignores a bad size, so the initial pair must be valid and match on its own.
UniformGrid::UniformGrid(float cellSize) : _cellSize(2.0f), _invCellSize(0.5f) {
    SetCellSize(cellSize);
}

void UniformGrid::SetCellSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size) || size == _cellSize)
        return;
    // The reaches outlive the re-binning: spheres may have been widened beyond their bounds.
    std::array<float, kLayers> reach;
    // Saved first because detaching a layer's last placed item resets its reach to 0.
    for (size_t l = 0; l < kLayers; ++l)
        reach[l] = _layers[l].reach;
    std::vector<uint32_t> items;
    for (uint32_t i = 0; i < _layer.size(); ++i)
        if (_layer[i] >= 0) {
            items.push_back(i);
            Detach(i);
        }
    _cellSize = size;
    _invCellSize = 1.0f / size;
    for (size_t l = 0; l < kLayers; ++l) {
        // The old keys were made with the old cell size. They can go only now, as Detach looks
        // them up.
        _layers[l].cells.clear();
        _layers[l].used = 0;
        _layers[l].reach = reach[l];
    }
    for (uint32_t i : items) {
        uint64_t key = 0;
        float half = 0.0f;
        const Where w = Classify(_bounds[i], key, half);
        Attach(i, w, key);
    }
}

size_t UniformGrid::capacity() const {
    return LeastCapacity(_layer, _where, _cell, _next, _prev, _memberPos, _oversizePos, _bounds);
}

// Call it repeatedly until it returns false to bring all the arrays to n.
bool UniformGrid::ReserveOne(size_t n) {
    return ReserveFirstShort(n, _layer, _where, _cell, _next, _prev, _memberPos, _oversizePos,
                             _bounds);
}

bool UniformGrid::GrowListsAhead() {
    constexpr size_t kSlack = 256;
    for (int l = 0; l < kLayers; ++l) {
        std::vector<uint32_t>& members = _layers[static_cast<size_t>(l)].members;
        // With 1000 members a capacity below 1756 triggers growth to 2256. Only one list grows in
        // a call.
        if (!(_layersInUse & (1u << l)) || members.capacity() >= members.size() * 3 / 2 + kSlack)
            continue;
        members.reserve(members.size() * 2 + kSlack);
        return true;
    }
    return false;
}

void UniformGrid::Insert(uint32_t item, int layer, const Aabb& bounds) {
    assert(layer >= 0 && layer < kLayers);
    if (item >= _layer.size()) {
        // Only to the item: the vectors' capacity grows geometrically anyway, and the physics
        // world reserves ahead, so no insert writes fresh values over a span it does not use.
        const size_t n = item + 1;
        _layer.resize(n, -1);
        _where.resize(n, kDetached);
        _cell.resize(n, kEmptyKey);
        _next.resize(n, kNone);
        _prev.resize(n, kNone);
        _memberPos.resize(n, kNone);
        _oversizePos.resize(n, kNone);
        _bounds.resize(n);
    }
    assert(_layer[item] < 0 && "item inserted twice");
    // Set before Attach, which finds the layer's table through it.
    _layer[item] = static_cast<int8_t>(layer);
    LayerCells& lc = _layers[layer];
    _memberPos[item] = static_cast<uint32_t>(lc.members.size());
    lc.members.push_back(item);
    _layersInUse |= 1u << layer;
    _bounds[item] = bounds;
    _where[item] = kDetached;
    uint64_t key = 0;
    float half = 0.0f;
    const Where w = Classify(bounds, key, half);
    Attach(item, w, key);
}

void UniformGrid::Attach(uint32_t item, Where where, uint64_t key) {
    LayerCells& lc = _layers[_layer[item]];
    _where[item] = where;
    if (where == kOversize) {
        _oversizePos[item] = static_cast<uint32_t>(lc.oversize.size());
        lc.oversize.push_back(item);
    } else if (where == kPlaced) {
        _cell[item] = key;
        // The key holds x in the upper half and z in the lower. Going through int32_t restores the
        // sign, so 0xFFFFFFFF becomes -1.
        const auto x = static_cast<int64_t>(static_cast<int32_t>(key >> 32));
        const auto z = static_cast<int64_t>(static_cast<int32_t>(key & 0xFFFFFFFFu));
        uint32_t& head = lc.HeadFor(key);
        _prev[item] = kNone;
        _next[item] = head;
        // The new item goes to the front of the list. If the cell had none, the coarse counts must
        // learn that it is now occupied.
        if (head != kNone)
            _prev[head] = item;
        else
            lc.Filled(x, z);
        head = item;
        ++lc.placed;
        const Aabb& b = _bounds[item];
        const float half = std::max((b.max.x - b.min.x) * 0.5f, (b.max.z - b.min.z) * 0.5f);
        lc.reach = half > lc.reach ? half : lc.reach;
        // The range of used cells only widens here; it shrinks again only when the layer has no
        // placed items left.
        if (x < lc.minX)
            lc.minX = x;
        if (x > lc.maxX)
            lc.maxX = x;
        if (z < lc.minZ)
            lc.minZ = z;
        if (z > lc.maxZ)
            lc.maxZ = z;
    }
}

void UniformGrid::Detach(uint32_t item) {
    LayerCells& lc = _layers[_layer[item]];
    if (_where[item] == kOversize) {
        SwapRemove(lc.oversize, _oversizePos, item);
    } else if (_where[item] == kPlaced) {
        const uint32_t prev = _prev[item];
        const uint32_t next = _next[item];
        // Only the first item of a list is known to the table, so the others unlink without a
        // lookup.
        if (prev != kNone) {
            _next[prev] = next;
        } else {
            const uint64_t key = _cell[item];
            const int32_t slot = lc.Find(key);
            assert(slot >= 0);
            // An emptied cell keeps its key until the next rebuild, because freeing it would cut
            // the probe chains that pass through it.
            lc.cells[static_cast<size_t>(slot)].head = next;
            if (next == kNone)
                lc.Emptied(static_cast<int32_t>(key >> 32),
                           static_cast<int32_t>(key & 0xFFFFFFFFu));
        }
        if (next != kNone)
            _prev[next] = prev;
        _next[item] = _prev[item] = kNone;
        _cell[item] = kEmptyKey;
        if (--lc.placed == 0) {
            // An inverted range is the empty state: the next item placed is below the minimum and
            // above the maximum, and sets both.
            lc.minX = lc.minZ = INT64_MAX;
            lc.maxX = lc.maxZ = INT64_MIN;
            lc.reach = 0.0f;
        }
    }
    _where[item] = kDetached;
}

// Attach takes the item's size from _bounds, which is not changed here.
void UniformGrid::Relink(uint32_t item, Where where, uint64_t key) {
    assert(Contains(item));
    Detach(item);
    Attach(item, where, key);
}

void UniformGrid::SetLayer(uint32_t item, int layer) {
    assert(Contains(item));
    if (_layer[item] == layer)
        return;
    const Aabb b = _bounds[item];
    // The item may have been widened beyond its bounds; the new layer takes the old one's reach.
    const float reach = _layers[static_cast<size_t>(_layer[item])].reach;
    // The reach has to be read before this, since removing the layer's last placed item clears it.
    Remove(item);
    LayerCells& to = _layers[static_cast<size_t>(layer)];
    to.reach = std::max(to.reach, reach);
    Insert(item, layer, b);
}

void UniformGrid::Remove(uint32_t item) {
    // An item that is not registered is ignored, which lets Clear call this for every index.
    if (!Contains(item))
        return;
    Detach(item);
    const int layer = _layer[item];
    LayerCells& lc = _layers[layer];
    SwapRemove(lc.members, _memberPos, item);
    if (lc.members.empty())
        _layersInUse &= ~(1u << layer);
    // Cleared last, because Detach and the member list above still need the layer.
    _layer[item] = -1;
}

void UniformGrid::Clear() {
    for (uint32_t i = 0; i < _layer.size(); ++i)
        Remove(i);
    // Tables are emptied after the removals, which look up cells in them. The per-item arrays keep
    // their size for reuse.
    for (LayerCells& lc : _layers) {
        lc.cells.clear();
        lc.used = 0;
    }
}

}  // namespace engine::physics
