/*
 * Keeps the marker just below the local player's projected position, and hides it when there is no
 * living player, no camera or no valid projection. Hiding switches the children and leaves this
 * object active, so LateUpdate can show them again.
 */
#include "ui/player_marker.h"

#include "contestants/character.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "match/game_manager.h"

namespace ui {

void PlayerMarker::Start() {
    // Sized like the tags: its design is for a 1920-pixel-high screen.
    const float s = static_cast<float>(engine::Screen::height()) / 1920.0f;
    // A 960-pixel-high screen gives a scale of 0.5.
    transform().SetLocalScale(engine::Vector3(s, s, 1.0f));
}

void PlayerMarker::ShowChildren(bool on) {
    for (engine::Transform* child : transform().children())
        if (child->gameObject().activeSelf() != on)
            child->gameObject().SetActive(on);
}

void PlayerMarker::LateUpdate() {
    const match::GameManager* gm = match::GameManager::Instance();
    const contestants::Character* player = gm ? gm->Player() : nullptr;
    const engine::Camera* cam = engine::Camera::main();
    if (!player || player->Died() || !cam) {
        ShowChildren(false);
        return;
    }
    const engine::Vector3 feet = cam->WorldToScreenPoint(player->transform().position());
    // Behind the camera the projection is meaningless.
    if (feet.z <= 0.0f) {
        ShowChildren(false);
        return;
    }
    ShowChildren(true);
    const engine::RectTransform& rect = engine::RectTransformOf(gameObject());
    const float scale = transform().localScale().y;
    const float half = rect.sizeDelta().y / 2.0f * scale;
    // Gap and height are both in design units, hence the scale: a gap of 10 and a height of 40 at
    // 0.5 put the position 5 + 10 = 15 pixels below the player's point.
    transform().SetPosition({feet.x, feet.y - gap * scale - half, 0.0f});
}

}  // namespace ui
