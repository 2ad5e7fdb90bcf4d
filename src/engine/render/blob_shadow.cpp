/*
 * Keeps the enabled shadows in one shared list; disabling and destruction both leave through
 * Unlist, so either may come first.
 */
#include "engine/render/blob_shadow.h"

#include "engine/render/enabled_list.h"

namespace engine {

auto& BlobShadow::Registry() {
    static EnabledList<BlobShadow, &BlobShadow::_listIndex> listed;
    return listed;
}

// Listed at most once, as its flag says (see Renderer::Unlist).
void BlobShadow::Unlist() {
    if (!_listed)
        return;
    // Remove uses _listIndex unchecked: called for an unlisted shadow, it would blank another's
    // slot.
    Registry().Remove(*this);
    _listed = false;
}

BlobShadow::~BlobShadow() {
    Unlist();
}

void BlobShadow::OnEnable() {
    if (_listed)
        return;
    Registry().Add(*this);
    _listed = true;
}

void BlobShadow::OnDisable() {
    Unlist();
}

const std::vector<BlobShadow*>& BlobShadow::allShadows() {
    return Registry().items();
}

}  // namespace engine
