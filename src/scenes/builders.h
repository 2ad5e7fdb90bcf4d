// Small helpers for putting scene objects together in code: materials, meshes and interface
// elements with their rectangles. Scene wiring only; no rules of the game.
#pragma once

#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/text_anchor.h"
#include "engine/ui/rect_transform.h"
#include "ui/palette.h"

namespace engine {
class Outline;
class Image;
class Text;
class Button;
struct Sprite;
class MeshRenderer;
}  // namespace engine

namespace scenes {

// A lit (or unlit) material of one colour.
std::shared_ptr<engine::Material> MakeMaterial(const engine::Color& color, bool lit = true,
                                               const std::string& name = "");

// A child object drawing `mesh` with `material` at a local placement.
engine::MeshRenderer& AddMeshChild(engine::GameObject& parent, const std::string& name,
                                   std::shared_ptr<engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material,
                                   const engine::Vector3& localPosition = engine::Vector3(0.0f),
                                   const engine::Vector3& localEuler = engine::Vector3(0.0f),
                                   const engine::Vector3& localScale = engine::Vector3(1.0f));

// ---- Interface ---------------------------------------------------------------------------------

// A child with a rectangle anchored at `anchor` (0..1 of the parent), placed at `position`
// from that anchor, of `size`.
engine::GameObject& UiChild(engine::GameObject& parent, const std::string& name,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            engine::Vector2 pivot = engine::Vector2(0.5f));
// A child rectangle filling the parent.
engine::GameObject& UiFill(engine::GameObject& parent, const std::string& name);
engine::Image& AddImage(engine::GameObject& go, const engine::Color& color,
                        bool raycastTarget = false);
engine::Text& AddText(engine::GameObject& go, const std::string& text, int fontSize,
                      const engine::Color& color,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// The near-black edge of light texts drawn straight over the arena.
inline constexpr engine::Color kTextOutline = ui::palette::kOutline;
// A dark outline `distance` units wide round the text (or image) on `go`, so that it reads on
// the floor, on hair and on any look's colour.
engine::Outline& AddTextOutline(engine::GameObject& go, float distance = 4.0f);

// A white rectangle with round corners and smooth edges, drawn at the size it is shown.
std::shared_ptr<engine::Sprite> RoundedRectSprite(int width, int height, float radius);

// The interface's button: a rounded face on a darker lip, its label centred, darker while
// pressed. Primary: the accent face with dark ink, for the screen's main action; Secondary: a
// lighter plate with white text.
enum class ButtonStyle { Primary, Secondary };
struct UiButton {
    engine::Button& button;
    engine::Image& face;
    engine::Text& label;
};
UiButton AddButton(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                   engine::Vector2 position, engine::Vector2 size, const std::string& label,
                   int fontSize, ButtonStyle style = ButtonStyle::Primary);

}  // namespace scenes
