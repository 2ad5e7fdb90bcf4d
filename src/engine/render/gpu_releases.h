// The ids of destroyed meshes or textures, kept for a GPU backend to free their copies. Kept only
// while a backend listens, so headless runs keep nothing. Thread-safe: a mesh or texture may be
// destroyed on any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class GpuReleases {
public:
    void Listen(bool on) {
        const std::lock_guard<std::mutex> hold(_lock);
        _listeners += on ? 1 : -1;
        if (_listeners <= 0) {
            _listeners = 0;
            _ids.clear();
        }
    }
    void Released(uint64_t id) {
        const std::lock_guard<std::mutex> hold(_lock);
        if (_listeners > 0)
            _ids.push_back(id);
    }
    void Take(std::vector<uint64_t>& out) {
        const std::lock_guard<std::mutex> hold(_lock);
        out.insert(out.end(), _ids.begin(), _ids.end());
        _ids.clear();
    }

private:
    std::mutex _lock;
    std::vector<uint64_t> _ids;
    int _listeners = 0;
};

}  // namespace engine
