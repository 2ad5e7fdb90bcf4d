/*
 * Assembles scene objects out of smaller steps: each helper creates a child or adds a component,
 * sets it up and returns it for the caller to adjust further. The interface helpers build on one
 * another: AddButton takes its rectangle from UiChild, its face from AddImage with a sprite drawn
 * by RoundedRectSprite, and its label from UiFill and AddText. New children go into the parent's
 * own scene, under the parent's transform.
 */
#include "scenes/builders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/slab_pool.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace scenes {

std::shared_ptr<engine::Material> MakeMaterial(const engine::Color& color, bool lit,
                                               const std::string& name) {
    // An alpha of exactly 1 takes the opaque shader and 0.99 the transparent one. The choice is
    // made once, from the starting colour, so a material meant to fade later should start below 1
    // or be given another shader.
    const bool transparent = color.a < 1.0f;
    const char* shader = lit ? (transparent ? "Lit/Transparent" : "Lit")
                             : (transparent ? "Unlit/Transparent" : "Unlit");
    // From the materials' pool: scissors pick-ups make theirs in play.
    auto m = std::allocate_shared<engine::Material>(
        engine::SlabAllocator<engine::Material, engine::Material>{}, engine::Shader::Find(shader),
        name);
    m->SetColor(color);
    return m;
}

engine::MeshRenderer& AddMeshChild(engine::GameObject& parent, const std::string& name,
                                   std::shared_ptr<engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material,
                                   const engine::Vector3& localPosition,
                                   const engine::Vector3& localEuler,
                                   const engine::Vector3& localScale) {
    // The parent is given at creation, so the three local setters below place the child relative
    // to it.
    engine::GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
    go.transform().SetLocalPosition(localPosition);
    go.transform().SetLocalEulerAngles(localEuler);
    go.transform().SetLocalScale(localScale);
    return engine::AddMeshRenderer(go, std::move(mesh), std::move(material));
}

engine::GameObject& UiChild(engine::GameObject& parent, const std::string& name,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            engine::Vector2 pivot) {
    engine::GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
    engine::RectTransform& rt = engine::RectTransformOf(go);
    // Both anchors are the same point, so the size delta is the whole size and does not follow the
    // parent's, unlike the stretched rectangle of UiFill.
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return go;
}

engine::GameObject& UiFill(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
    engine::RectTransformOf(go).Stretch();
    return go;
}

engine::Image& AddImage(engine::GameObject& go, const engine::Color& color, bool raycastTarget) {
    engine::Image& img = go.AddComponent<engine::Image>();
    img.SetColor(color);
    img.SetRaycastTarget(raycastTarget);
    return img;
}

engine::Text& AddText(engine::GameObject& go, const std::string& text, int fontSize,
                      const engine::Color& color, engine::TextAnchor alignment) {
    engine::Text& t = go.AddComponent<engine::Text>();
    t.SetText(text);
    t.SetFontSize(fontSize);
    t.SetColor(color);
    t.SetAlignment(alignment);
    // Text takes no pointer hits, so a label lying over a button's face lets the press reach the
    // face.
    t.SetRaycastTarget(false);
    return t;
}

engine::Outline& AddTextOutline(engine::GameObject& go, float distance) {
    auto& outline = go.AddComponent<engine::Outline>();
    outline.SetEffectColor(kTextOutline);
    outline.SetEffectDistance({distance, -distance});
    return outline;
}

std::shared_ptr<engine::Sprite> RoundedRectSprite(int width, int height, float radius) {
    auto tex = std::make_shared<engine::Texture>(width, height, "RoundedRect");
    // Clamping keeps filtering at the border from blending in texels of the opposite side.
    tex->wrapMode = engine::WrapMode::Clamp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distance outside the rectangle shrunk by the radius, less the radius: a smooth
            // edge all round, corners included, a few texels wide so that it stays smooth
            // where a small screen draws the sprite at a third of its size.
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearest point of the inner rectangle. For 100 x 40 with radius 12, x is held to
            // 12..88 and y to 12..28. The radius must not exceed half of either side, or the
            // clamp's lower bound passes its upper one, which std::clamp does not allow.
            const float cx = std::clamp(px, radius, width - radius);
            const float cy = std::clamp(py, radius, height - radius);
            // Negative inside the shape, zero on its outline, positive outside. Along a straight
            // side one of the two differences is zero, so the same formula serves sides and
            // corners.
            const float d = std::hypot(px - cx, py - cy) - radius;
            // Alpha falls from 1 at d = -1.25 through 0.5 at the outline to 0 at d = 1.25. With
            // radius 12, the outermost texel halfway along a side has d = 11.5 - 12 = -0.5 and
            // alpha 0.7; the corner texel has d of about 4.3 and alpha 0.
            tex->SetPixel(x, y, engine::Color(1, 1, 1, std::clamp(0.5f - d / 2.5f, 0.0f, 1.0f)));
        }
    return engine::Sprite::FromTexture(tex, "RoundedRect");
}

UiButton AddButton(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                   engine::Vector2 position, engine::Vector2 size, const std::string& label,
                   int fontSize, ButtonStyle style) {
    const bool primary = style == ButtonStyle::Primary;
    engine::GameObject& root = UiChild(parent, name, anchor, position, size);
    // Drawn at the size it is laid out at on the tallest screens, so its edge stays one pixel.
    const float radius = std::min(size.x, size.y) * 0.3f;
    engine::Image& face =
        AddImage(root, primary ? ui::palette::kAccent : ui::palette::kSecondary, true);
    // The sprite's texture is drawn anew for each button, at its size with fractions cut off, so a
    // button costs a width x height texture.
    face.SetSprite(RoundedRectSprite(static_cast<int>(size.x), static_cast<int>(size.y), radius));
    // The lip: the same shape a little lower and dark, so the face stands off the screen.
    auto& lip = root.AddComponent<engine::Shadow>();
    lip.SetEffectColor({0.02f, 0.02f, 0.05f, 0.55f});
    // Rounded to whole units: a height of 100 gives a lip 6 below the face.
    lip.SetEffectDistance({0.0f, -std::round(size.y * 0.06f)});
    engine::GameObject& text = UiFill(root, "Label");
    engine::Text& labelText =
        AddText(text, label, fontSize, primary ? ui::palette::kInk : ui::palette::kText);
    auto& button = root.AddComponent<engine::Button>();
    // The pressed tint goes to the face, the one graphic here that takes pointer hits.
    button.SetTargetGraphic(&face);
    // A clear pressed state: the face a quarter darker under the thumb, its label still 4.5:1.
    engine::Button::ColorBlock colors;
    colors.pressedColor = {0.72f, 0.72f, 0.72f, 1.0f};
    button.SetColors(colors);
    // The result holds references to components of the new objects, so it must not be used after
    // those objects are destroyed.
    return {button, face, labelText};
}

}  // namespace scenes
