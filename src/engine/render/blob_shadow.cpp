#include "engine/render/blob_shadow.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<BlobShadow*>& Registry() {
    static std::vector<BlobShadow*> shadows;
    return shadows;
}

}  // namespace

// Listed at most once, as its flag says (see Renderer::Unlist).
void BlobShadow::Unlist() {
    if (!_listed)
        return;
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
    _listed = false;
}

BlobShadow::~BlobShadow() {
    Unlist();
}

void BlobShadow::OnEnable() {
    if (_listed)
        return;
    Registry().push_back(this);
    _listed = true;
}

void BlobShadow::OnDisable() {
    Unlist();
}

const std::vector<BlobShadow*>& BlobShadow::allShadows() {
    return Registry();
}

}  // namespace engine
