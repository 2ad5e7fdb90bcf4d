#include "scenes/builders.h"

#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace scenes {

std::shared_ptr<engine::Material> MakeMaterial(const engine::Color& color, bool lit,
                                               const std::string& name) {
    const bool transparent = color.a < 1.0f;
    const char* shader = lit ? (transparent ? "Lit/Transparent" : "Lit")
                             : (transparent ? "Unlit/Transparent" : "Unlit");
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader), name);
    m->SetColor(color);
    return m;
}

engine::MeshRenderer& AddMeshChild(engine::GameObject& parent, const std::string& name,
                                   std::shared_ptr<engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material,
                                   const engine::Vector3& localPosition,
                                   const engine::Vector3& localEuler,
                                   const engine::Vector3& localScale) {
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
    t.SetRaycastTarget(false);
    return t;
}

engine::Outline& AddTextOutline(engine::GameObject& go, float distance) {
    auto& outline = go.AddComponent<engine::Outline>();
    outline.SetEffectColor(kTextOutline);
    outline.SetEffectDistance({distance, -distance});
    return outline;
}

}  // namespace scenes
