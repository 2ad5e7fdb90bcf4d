#include "engine/render/blob_shadow.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<BlobShadow*>& Registry() {
    static std::vector<BlobShadow*> shadows;
    return shadows;
}

void Unregister(BlobShadow* s) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), s), all.end());
}

}  // namespace

BlobShadow::~BlobShadow() {
    Unregister(this);
}

void BlobShadow::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end())
        all.push_back(this);
}

void BlobShadow::OnDisable() {
    Unregister(this);
}

const std::vector<BlobShadow*>& BlobShadow::allShadows() {
    return Registry();
}

}  // namespace engine
