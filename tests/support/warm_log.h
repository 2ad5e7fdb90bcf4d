// A render backend that records what it was asked to warm, and when: before the first draw, or
// later.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/render/render_backend.h"

namespace testing_support {

class WarmLog final : public engine::RenderBackend {
public:
    int draws = 0;
    std::vector<const void*> before, after;
    void Draw(const engine::RenderFrame&, engine::RenderStats&) override { ++draws; }
    void Warm(const engine::Shader& s) override { Note(&s); }
    void Warm(const engine::Mesh& m) override { Note(&m); }
    void Warm(const engine::Texture& t) override { Note(&t); }
    const char* name() const override { return "warm log"; }
    bool Warmed(const void* p) const {
        return std::find(before.begin(), before.end(), p) != before.end();
    }

private:
    void Note(const void* p) { (draws == 0 ? before : after).push_back(p); }
};

}  // namespace testing_support
