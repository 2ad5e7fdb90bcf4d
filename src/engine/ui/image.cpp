/*
 * Works out which rectangle an image covers and which part of the sprite it shows, then appends
 * one draw item. The local rectangle is first shrunk to the sprite's aspect, if asked, and then
 * cut by the fill; in this order the fill is a share of the visible picture, not of the empty
 * margin.
 */
#include "engine/ui/image.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN and both infinities count as empty.
    _fillAmount = std::isfinite(amount) ? Clamp01(amount) : 0.0f;
}

void Image::SetNativeSize() {
    if (!_sprite)
        return;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    const float ppu = _sprite->pixelsPerUnit > 0.0f ? _sprite->pixelsPerUnit / reference : 1.0f;
    RectTransform& rt = rectTransform();
    // With the anchors together, the size delta set below is the whole size.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(Vector2(_sprite->rect.z, _sprite->rect.w) / ppu);
}

void Image::CollectDrawItems(std::vector<UiDrawItem>& out) const {
    Rect local = rectTransform().rect();
    Rect uv(0.0f, 0.0f, 1.0f, 1.0f);

    if (_preserveAspect && _sprite && _sprite->rect.z > 0.0f && _sprite->rect.w > 0.0f &&
        local.width != 0.0f && local.height != 0.0f) {
        const Vector2 pivot = rectTransform().pivot();
        const float spriteRatio = _sprite->rect.z / _sprite->rect.w;
        const float rectRatio = local.width / local.height;
        // A 200 by 100 sprite in a 100 by 100 rectangle compares 2 with 1: the height becomes 50,
        // and a pivot of 0.5 moves y by 25.
        if (spriteRatio > rectRatio) {
            const float old = local.height;
            local.height = local.width / spriteRatio;
            local.y += (old - local.height) * pivot.y;
        } else {
            const float old = local.width;
            local.width = local.height * spriteRatio;
            local.x += (old - local.width) * pivot.x;
        }
    }

    if (_type == Type::Filled) {
        if (_fillAmount <= 0.0f)
            return;
        const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        float& pos = axis == 0 ? local.x : local.y;
        float& size = axis == 0 ? local.width : local.height;
        float& uvPos = axis == 0 ? uv.x : uv.y;
        float& uvSize = axis == 0 ? uv.width : uv.height;
        // This shift needs the full size, so it comes before the scaling below: width 100 at 0.25
        // starts at 75, with uv at 0.75.
        if (_fillOrigin == 1) {
            pos += size * (1.0f - _fillAmount);
            uvPos += 1.0f - _fillAmount;
        }
        size *= _fillAmount;
        uvSize *= _fillAmount;
    }

    UiDrawItem item;
    item.kind = UiDrawKind::Image;
    PlaceItem(item, local);
    item.sprite = _sprite;
    item.uvRect = uv;
    out.push_back(std::move(item));
}

}  // namespace engine
