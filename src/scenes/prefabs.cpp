#include "scenes/prefabs.h"

#include <algorithm>
#include <cmath>

#include "app/particle_cleanup.h"
#include "contestants/character.h"
#include "contestants/character_face.h"
#include "contestants/character_hair.h"
#include "contestants/character_model.h"
#include "contestants/hair.h"
#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/render/text_mesh.h"
#include "engine/render/tube_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "items/collectable.h"
#include "items/scissors.h"
#include "scenes/builders.h"
#include "ui/off_screen_indicator.h"
#include "ui/ui_arrowhead.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveMeshes;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int kCharacterLayer = 8;
constexpr int kCollectableLayer = 9;
constexpr int kHairLayer = 10;
constexpr int kGroundLayer = 11;
}  // namespace

void DefineLayers() {
    engine::LayerMask::Define(kCharacterLayer, "Character");
    engine::LayerMask::Define(kCollectableLayer, "Collectable");
    engine::LayerMask::Define(kHairLayer, "Hair");
    engine::LayerMask::Define(kGroundLayer, "Ground");
    engine::Physics::IgnoreLayerCollision(kHairLayer, kHairLayer, true);
    // The floor carries the bodies; hair and pick-ups lying on it are no contacts.
    engine::Physics::IgnoreLayerCollision(kGroundLayer, kHairLayer, true);
    engine::Physics::IgnoreLayerCollision(kGroundLayer, kCollectableLayer, true);
    // Pick-ups are triggers on the floor; bodies pass through each other's pick-ups freely.
    engine::Physics::IgnoreLayerCollision(kCollectableLayer, kCollectableLayer, true);
    // Neither pick-ups nor hair react to the other; thousands of each would only make pairs.
    engine::Physics::IgnoreLayerCollision(kCollectableLayer, kHairLayer, true);
}

// ---- Body models --------------------------------------------------------------------------------

namespace {

using Track = engine::AnimationTrack;
using Prop = engine::AnimationTrack::Property;

engine::AnimationClip Clip(std::string name, float length, bool loop, std::vector<Track> tracks) {
    engine::AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.tracks = std::move(tracks);
    return c;
}

// "Walk" bobs and sways the body, "Dance" hops and spins it, "Fall" tips it over.
std::vector<engine::AnimationClip> BodyClips(float bodyY) {
    return {
        Clip("Idle", 1.2f, true,
             {Track{"Body",
                    Prop::LocalPosition,
                    {{0, {0, bodyY, 0}}, {0.6f, {0, bodyY + 0.05f, 0}}, {1.2f, {0, bodyY, 0}}}}}),
        Clip("Walk", 0.4f, true,
             {Track{"Body",
                    Prop::LocalPosition,
                    {{0, {0, bodyY, 0}},
                     {0.1f, {0, bodyY + 0.18f, 0}},
                     {0.2f, {0, bodyY, 0}},
                     {0.3f, {0, bodyY + 0.18f, 0}},
                     {0.4f, {0, bodyY, 0}}}},
              Track{"Body",
                    Prop::LocalEulerAngles,
                    {{0, {8, 0, -6}}, {0.2f, {8, 0, 6}}, {0.4f, {8, 0, -6}}}}}),
        Clip("Dance", 0.8f, true,
             {Track{"Body",
                    Prop::LocalPosition,
                    {{0, {0, bodyY, 0}},
                     {0.2f, {0, bodyY + 0.6f, 0}},
                     {0.4f, {0, bodyY, 0}},
                     {0.6f, {0, bodyY + 0.6f, 0}},
                     {0.8f, {0, bodyY, 0}}}},
              Track{"Body",
                    Prop::LocalEulerAngles,
                    {{0, {0, 0, 0}}, {0.4f, {0, 180, 0}}, {0.8f, {0, 359, 0}}}}}),
        Clip("Fall", 0.5f, false,
             {Track{"Body", Prop::LocalEulerAngles, {{0, {0, 0, 0}}, {0.5f, {-85, 0, 0}}}},
              Track{"Body", Prop::LocalPosition, {{0, {0, bodyY, 0}}, {0.5f, {0, 0.5f, 0}}}}}),
    };
}

struct BodyShape {
    float radius;
    float height;
    float headRadius;
};

engine::Prefab MakeBody(const std::string& name, BodyShape shape) {
    return engine::Prefab(name, [shape](GameObject& root) {
        engine::Scene& scene = root.scene();
        auto white = MakeMaterial(Color::white(), true, "Body");
        const float bodyY = shape.height * 0.5f;
        GameObject& body = scene.CreateGameObject("Body", &root.transform());
        body.transform().SetLocalPosition({0, bodyY, 0});
        auto& face = root.AddComponent<contestants::CharacterFace>();
        face.references.Squash.push_back(
            &AddMeshChild(body, "Torso", PrimitiveMeshes::Capsule(shape.radius, shape.height),
                          white)
                 .transform());
        const float headY = shape.height * 0.5f + shape.headRadius * 0.6f;
        face.references.Squash.push_back(&AddMeshChild(body, "Head",
                                                       PrimitiveMeshes::Sphere(shape.headRadius),
                                                       white, {0, headY, 0})
                                              .transform());
        auto eye = MakeMaterial(Color(0.08f, 0.08f, 0.1f), true, "Eye");
        const float eyeZ = shape.headRadius * 0.85f;
        for (float side : {-1.0f, 1.0f})
            face.references.Eyes.push_back(
                &AddMeshChild(
                     body, "Eye", PrimitiveMeshes::Sphere(shape.headRadius * 0.22f), eye,
                     {side * shape.headRadius * 0.38f, headY + shape.headRadius * 0.15f, eyeZ})
                     .transform());
        // The strands hang from the back of the head and the tubes end on its crown.
        GameObject& attach = scene.CreateGameObject("HairAttachPoint", &body.transform());
        attach.transform().SetLocalPosition(
            {0, headY + shape.headRadius * 0.2f, -shape.headRadius * 0.9f});
        GameObject& start = scene.CreateGameObject("HairStartPoint", &body.transform());
        start.transform().SetLocalPosition(
            {0, headY + shape.headRadius * 0.75f, -shape.headRadius * 0.45f});

        auto& model = root.AddComponent<contestants::CharacterModel>();
        model.references.HairAttachPoint = &attach.transform();
        model.references.HairStartPoint = &start.transform();
        auto& animator = root.AddComponent<engine::Animator>();
        animator.clips = BodyClips(bodyY);
        animator.Play("Idle");
    });
}

}  // namespace

engine::Prefab BodyModel(const std::string& name) {
    if (name == "Round")
        return MakeBody(name, {0.55f, 1.4f, 0.5f});
    if (name == "Tall")
        return MakeBody(name, {0.42f, 1.9f, 0.42f});
    if (name == "Squat")
        return MakeBody(name, {0.65f, 1.1f, 0.55f});
    return {};
}

// ---- Character ----------------------------------------------------------------------------------

std::shared_ptr<engine::Material> HairContactShadowMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("ContactShadow"),
                                                    "HairContactShadow");
        m->SetColor("_ShadowColor", Color(0.02f, 0.03f, 0.05f, 0.9f));
        m->SetFloat("_FloorY", 0.0f);
        m->SetFloat("_Spread", 0.14f);
        return m;
    }();
    return material;
}

engine::Prefab CharacterTemplate() {
    return engine::Prefab("Character", [](GameObject& root) {
        engine::Scene& scene = root.scene();
        root.SetLayer(kCharacterLayer);
        root.SetTag("Character");
        auto& rigid = root.AddComponent<engine::Rigidbody>();
        rigid.SetMass(1.0f);
        rigid.SetConstraints(engine::kFreezeRotation);
        auto& body = root.AddComponent<engine::CapsuleCollider>();
        body.SetRadius(0.5f);
        body.SetHeight(1.6f);
        body.SetCenter({0, 0.8f, 0});
        // The trigger through which pick-ups and hair reach the character's rules.
        auto& sensor = root.AddComponent<engine::SphereCollider>();
        sensor.SetIsTrigger(true);
        sensor.SetRadius(0.55f);
        sensor.SetCenter({0, 0.6f, 0});

        GameObject& rotator = scene.CreateGameObject("Rotator", &root.transform());
        root.AddComponent<engine::BlobShadow>().radius = 1.0f;

        // Blades at the front: a fixed blade and one that swings open and shut. Long and broad
        // enough to read from the play camera (about twice the body's width); only the meshes
        // are large, the cutting reach below is the rules' own.
        GameObject& blades = scene.CreateGameObject("Scissors", &rotator.transform());
        blades.transform().SetLocalPosition({0, 0.9f, 0.9f});
        auto steel = MakeMaterial(Color(0.85f, 0.88f, 0.92f), true, "Steel");
        auto grip = MakeMaterial(Color(0.95f, 0.25f, 0.3f), true, "Grip");
        AddMeshChild(blades, "Blade", PrimitiveMeshes::Box({0.3f, 0.08f, 2.2f}), steel,
                     {0, 0, 0.9f}, {0, -12, 0});
        GameObject& moving = scene.CreateGameObject("Scissor", &blades.transform());
        AddMeshChild(moving, "Blade", PrimitiveMeshes::Box({0.3f, 0.08f, 2.2f}), steel,
                     {0, 0.06f, 0.9f}, {0, 12, 0});
        AddMeshChild(blades, "Grip", PrimitiveMeshes::Cylinder(0.3f, 0.1f), grip,
                     {-0.3f, 0, -0.3f});
        AddMeshChild(blades, "Grip", PrimitiveMeshes::Cylinder(0.3f, 0.1f), grip, {0.3f, 0, -0.3f});
        auto& reach = blades.AddComponent<engine::SphereCollider>();
        reach.SetIsTrigger(true);
        reach.SetRadius(0.8f);
        reach.SetCenter({0, -0.6f, 0.3f});
        auto& scissors = blades.AddComponent<items::Scissors>();
        scissors.references.Scissor = &moving.transform();

        // The name in the world is kept for the rules that write it, but not drawn: the tag
        // over the head shows it, outlined, and two names on one character read as clutter.
        GameObject& label = scene.CreateGameObject("Pseudo", &root.transform());
        label.transform().SetLocalPosition({0, 3.0f, 0});
        auto& pseudo = label.AddComponent<engine::TextMesh>();
        pseudo.SetFontSize(48);
        pseudo.SetCharacterSize(0.12f);
        pseudo.SetAnchor(engine::TextAnchor::MiddleCenter);
        pseudo.facing = engine::TextFacing::Camera;
        pseudo.SetEnabled(false);

        // Each strand a shade of its own, tapering to its tip, edged by the shadow it leaves on
        // the floor so that hair of any look stands out from it.
        static constexpr float kTones[] = {1.0f, 0.86f, 1.1f, 0.93f};
        auto contact = HairContactShadowMaterial();
        for (int k = 0; k < contestants::CharacterHair::kStrandCount; ++k) {
            GameObject& strand =
                scene.CreateGameObject("Strand" + std::to_string(k), &root.transform());
            auto& tube = strand.AddComponent<engine::TubeRenderer>();
            const float radius = k < 2 ? 0.13f : 0.11f;
            tube.SetRadius(radius);
            tube.SetFirstRadius(radius * 0.3f);  // the tip comes first
            tube.SetUvAlongLength(true);
            tube.SetEdges(8);
            tube.SetCaps(true);
            auto material =
                std::make_shared<engine::Material>(engine::Shader::Find("Hair"), "Hair");
            material->SetFloat("_Tone", kTones[k % 4]);
            tube.SetSharedMaterial(material);
            tube.secondPass = contact;
        }
        // Segments live at the scene root so that the follow pass sets world positions directly.
        GameObject& container = scene.CreateGameObject("HairContainer");

        auto& character = root.AddComponent<contestants::Character>();
        character.references.Rotator = &rotator.transform();
        character.references.Pseudo = &pseudo;
        character.references.Scissors = &scissors;
        auto& hair = root.AddComponent<contestants::CharacterHair>();
        hair.references.Container = &container.transform();
    });
}

engine::Prefab HairTemplate() {
    return engine::Prefab("Hair", [](GameObject& root) {
        root.SetTag("Hair");
        root.SetLayer(kHairLayer);
        auto& col = root.AddComponent<engine::SphereCollider>();
        col.SetIsTrigger(true);
        col.SetRadius(0.25f);
        // Kinematic: the strands place their segments themselves (their fall included).
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        root.AddComponent<contestants::Hair>();
    });
}

// ---- Pick-ups -----------------------------------------------------------------------------------

engine::Prefab CollectableTemplate() {
    // Made once: a death drops hundreds of pick-ups, which share the mesh and start from the
    // same material. Each copy makes its own material with it, for its look's texture: a copy
    // stocked ahead has it made before play, not in the frame of its drop.
    auto gemMesh = PrimitiveMeshes::Box({0.6f, 0.6f, 0.6f});
    auto gemMaterial = MakeMaterial(Color::white(), true, "Gem");
    return engine::Prefab(
        "Collectable",
        [gemMesh, gemMaterial](GameObject& root) {
            root.SetTag("Collectable");
            root.SetLayer(kCollectableLayer);
            auto& col = root.AddComponent<engine::SphereCollider>();
            col.SetIsTrigger(true);
            col.SetRadius(0.6f);
            col.SetCenter({0, 0.5f, 0});
            // The gem alone spins, so the pick-up itself (and a body on it) stays still.
            auto& gem = AddMeshChild(root, "Gem", gemMesh, gemMaterial, {0, 0.55f, 0}, {45, 0, 45});
            gem.material();
            root.AddComponent<engine::BlobShadow>().radius = 0.6f;
            auto& c = root.AddComponent<items::Collectable>();
            c.references.Renderer = &gem;
            c.references.Model = &gem.transform();
        },
        // Recycled: a taken pick-up waits parked for the next drop.
        [](GameObject& root) {
            if (auto* c = root.GetComponent<items::Collectable>())
                c->Rearm();
        });
}

engine::Prefab CollectableScissorsTemplate() {
    // The meshes are made once and shared, as the gem's are: copies are built in play.
    auto glowMesh = PrimitiveMeshes::Disc(1.3f, 32);
    auto bladeMesh = PrimitiveMeshes::Box({0.22f, 0.1f, 1.8f});
    auto ringMesh = PrimitiveMeshes::Cylinder(0.34f, 0.1f);
    return engine::Prefab("CollectableScissors", [glowMesh, bladeMesh, ringMesh](GameObject& root) {
        root.SetTag("CollectableScissors");
        root.SetLayer(kCollectableLayer);
        auto& col = root.AddComponent<engine::SphereCollider>();
        col.SetIsTrigger(true);
        col.SetRadius(0.8f);
        col.SetCenter({0, 0.4f, 0});
        // Two crossed blades and two handle rings, lying open over a warm glow on the floor:
        // larger than a hair pick-up and of colours no look's gem has.
        auto steel = MakeMaterial(Color(0.9f, 0.92f, 0.96f), true, "Steel");
        auto grip = MakeMaterial(Color(1.0f, 0.3f, 0.35f), true, "Grip");
        // One child holds the parts, and it alone spins; the glow lies still under it.
        AddMeshChild(root, "Glow", glowMesh,
                     MakeMaterial(ui::palette::kAccent * Color(1, 1, 1, 0.75f), false, "Glow"),
                     {0, 0.04f, 0});
        GameObject& model = root.scene().CreateGameObject("Model", &root.transform());
        AddMeshChild(model, "BladeA", bladeMesh, steel, {0, 0.35f, 0.3f}, {0, 18, 0});
        AddMeshChild(model, "BladeB", bladeMesh, steel, {0, 0.42f, 0.3f}, {0, -18, 0});
        auto& ring = AddMeshChild(model, "RingA", ringMesh, grip, {-0.42f, 0.35f, -0.8f});
        AddMeshChild(model, "RingB", ringMesh, grip, {0.42f, 0.35f, -0.8f});
        root.AddComponent<engine::BlobShadow>().radius = 1.1f;
        auto& c = root.AddComponent<items::Collectable>();
        c.references.Renderer = &ring;
        c.references.Model = &model.transform();
    });
}

// ---- Bursts -------------------------------------------------------------------------------------

namespace {

struct BurstShape {
    int count;
    float speedMin, speedMax;
    float lifetimeMin, lifetimeMax;
    float startSize, endSize;
    float gravity;
};

engine::Prefab MakeBurst(const std::string& name, BurstShape shape) {
    return engine::Prefab(name, [shape](GameObject& root) {
        auto& ps = root.AddComponent<engine::ParticleSystem>();
        ps.main.playOnAwake = false;
        // The longest life, so the object is freed only once its last spark is gone.
        ps.main.duration = shape.lifetimeMax;
        ps.main.gravity = shape.gravity;
        ps.burstCount = shape.count;
        ps.startSpeedMin = shape.speedMin;
        ps.startSpeedMax = shape.speedMax;
        ps.lifetimeMin = shape.lifetimeMin;
        ps.lifetimeMax = shape.lifetimeMax;
        ps.startSize = shape.startSize;
        ps.endSize = shape.endSize;
        root.AddComponent<app::DisableParticlesOnComplete>();
    });
}

}  // namespace

engine::Prefab PickUpBurstTemplate() {
    return MakeBurst("PickUpBurst", {14, 2.5f, 5.0f, 0.3f, 0.5f, 0.4f, 0.05f, 6.0f});
}

engine::Prefab DeathBurstTemplate() {
    return MakeBurst("DeathBurst", {40, 4.0f, 9.0f, 0.6f, 1.0f, 0.7f, 0.1f, 10.0f});
}

// ---- Tags and indicators ------------------------------------------------------------------------

namespace {

// Sizes of the tag at full scale (a 1920-pixel-high screen, score 1000): at the smallest scale on
// a 960-pixel-high screen the name's capitals and the count's digits are still 15 pixels high.
constexpr float kTagBadgeHeight = 64.0f;
constexpr int kTagNameFont = 58;
constexpr int kTagCountFont = 60;
// The edge arrow's length and width on a 1920-pixel-high screen at full size.
constexpr int kEdgeArrowLength = 56;
constexpr int kEdgeArrowWidth = 34;

// A rounded badge (a pill) drawn in code, its edge anti-aliased.
std::shared_ptr<engine::Sprite> BadgeSprite(int width, int height) {
    auto tex = std::make_shared<engine::Texture>(width, height, "Badge");
    tex->Fill(Color::clear());
    const float r = height / 2.0f - 1.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cx = std::clamp(px, r + 1.0f, width - 1.0f - r);
            const float cy = std::clamp(py, r + 1.0f, height - 1.0f - r);
            const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            const float cover = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
            if (cover > 0.0f)
                tex->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, cover));
        }
    return engine::Sprite::FromTexture(tex, "Badge");
}

// A triangle pointing right, `length` by `width` texels, its edges anti-aliased. Clamped, so
// that the tip's edge never samples the base across the wrap.
std::shared_ptr<engine::Sprite> TriangleSprite(int length, int width, const char* name) {
    auto tex = std::make_shared<engine::Texture>(length, width, name);
    tex->wrapMode = engine::WrapMode::Clamp;
    tex->Fill(Color::clear());
    const float slope = width / 2.0f / length;
    const float normal = 1.0f / std::sqrt(1.0f + slope * slope);
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < length; ++x) {
            const float px = x + 0.5f, py = y + 0.5f - width / 2.0f;
            const float half = width / 2.0f * (1.0f - px / length);
            // Distance to the slanted edges, along their normal.
            const float inside = (half - std::abs(py)) * normal;
            const float cover = std::clamp(std::min(inside, px) + 0.5f, 0.0f, 1.0f);
            if (cover > 0.0f)
                tex->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, cover));
        }
    return engine::Sprite::FromTexture(tex, name);
}

// The marker's small arrow: as wide as it is long, always pointing straight down.
std::shared_ptr<engine::Sprite> ArrowSprite() {
    return TriangleSprite(64, 64, "Arrow");
}

// The edge arrow turns every way: a slender triangle, so that its tip stands out from its other
// two corners at any turn (a squat one, with three like corners, reads as pointing along an
// edge of the screen when one of its sides stands upright).
std::shared_ptr<engine::Sprite> EdgeArrowSprite() {
    return TriangleSprite(kEdgeArrowLength * 2, kEdgeArrowWidth * 2, "EdgeArrow");
}

// White text with a dark outline, so it reads on the floor, on hair and on any look's colour.
engine::Text& AddTagText(GameObject& go, int fontSize) {
    engine::Text& text = AddText(go, "", fontSize, Color::white());
    AddTextOutline(go);
    return text;
}

}  // namespace

std::shared_ptr<engine::Sprite> JoystickRingSprite() {
    constexpr int kSize = 256;
    auto tex = std::make_shared<engine::Texture>(kSize, kSize, "JoystickRing");
    tex->wrapMode = engine::WrapMode::Clamp;
    const float c = (kSize - 1) * 0.5f, outer = kSize * 0.5f - 4.0f, band = kSize * 0.05f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x - c, y - c);
            // A soft tinted disc inside a bright ring, with edges smoothed over a few texels
            // (the ring is drawn at about half its size on a phone).
            const float inside = std::clamp((outer - d) / 3.0f + 0.5f, 0.0f, 1.0f);
            const float ring = inside * std::clamp((d - (outer - band)) / 3.0f + 0.5f, 0.0f, 1.0f);
            const float alpha = std::max(ring * 0.9f, inside * 0.28f);
            const float white = alpha > 0.0f ? std::max(ring * 0.9f, 0.0f) / alpha : 0.0f;
            const float v = 0.1f + 0.9f * white;
            tex->SetPixel(x, y, Color(v, v, v, alpha));
        }
    return engine::Sprite::FromTexture(tex, "JoystickRing");
}

std::shared_ptr<engine::Sprite> JoystickKnobSprite() {
    constexpr int kSize = 128;
    auto tex = std::make_shared<engine::Texture>(kSize, kSize, "JoystickKnob");
    tex->wrapMode = engine::WrapMode::Clamp;
    const float c = (kSize - 1) * 0.5f, r = kSize * 0.5f - 3.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x - c, dy = y - c, d = std::hypot(dx, dy);
            const float alpha = std::clamp((r - d) / 2.0f + 0.5f, 0.0f, 1.0f);
            // Lit from the top left, with a darker rim, so it reads as a button under the thumb.
            const float light = std::clamp(0.85f - (dx + dy) / r * 0.12f, 0.0f, 1.0f);
            const float rim = std::clamp((d - (r - 6.0f)) / 6.0f, 0.0f, 1.0f);
            const float v = light * (1.0f - 0.35f * rim);
            tex->SetPixel(x, y, Color(v, v, v, alpha));
        }
    return engine::Sprite::FromTexture(tex, "JoystickKnob");
}

engine::Prefab UiArrowheadTemplate() {
    return engine::Prefab("Arrowhead", [](GameObject& root) {
        using ui::UIArrowhead;
        engine::RectTransformOf(root).SetSizeDelta({600, 200});
        auto single = BadgeSprite(114, kTagBadgeHeight), dbl = BadgeSprite(145, kTagBadgeHeight),
             triple = BadgeSprite(183, kTagBadgeHeight), quad = BadgeSprite(221, kTagBadgeHeight);
        auto arrow = ArrowSprite();

        // First child: the marker over a contestant in view. Its origin is the point above the
        // head: a small arrow points down at it, the badge and the name stack above.
        GameObject& inside = UiChild(root, "Inside", {0.5f, 0.5f}, {0, 0}, {600, 200});
        engine::Image& insideImage = AddImage(inside, Color::clear());
        GameObject& insideArrow = UiChild(inside, "Arrow", {0.5f, 0.5f}, {0, 16}, {32, 32});
        engine::Image& insideArrowImage = AddImage(insideArrow, Color::white());
        insideArrowImage.SetSprite(arrow);
        engine::RectTransformOf(insideArrow).SetLocalEulerAngles({0, 0, -90});
        GameObject& badge =
            UiChild(inside, "CountBackground", {0.5f, 0.5f}, {0, 38 + kTagBadgeHeight / 2.0f},
                    {UIArrowhead::kSingleDigitWidth, kTagBadgeHeight});
        engine::Image& badgeImage = AddImage(badge, Color::white());
        badgeImage.SetSprite(single);
        GameObject& count = UiChild(badge, "Count", {0.5f, 0.5f}, {0, 0}, {260, kTagBadgeHeight});
        engine::Text& countText = AddTagText(count, kTagCountFont);
        countText.SetText("0");
        GameObject& name =
            UiChild(inside, "Name", {0.5f, 0.5f}, {0, 38 + kTagBadgeHeight + 8 + 36}, {700, 72});
        engine::Text& nameText = AddTagText(name, kTagNameFont);
        GameObject& rank =
            UiChild(inside, "Rank", {0.5f, 0.5f}, {-100, 38 + kTagBadgeHeight / 2.0f}, {30, 30});
        engine::Image& rankImage = AddImage(rank, Color::clear());

        // Second child: the arrow at the screen edge for a contestant out of view. The part
        // turns toward the contestant; the badge turns back upright and the arrow stands clear
        // of it (UIArrowhead::OnPointerTurned).
        GameObject& outside = UiChild(root, "Outside", {0.5f, 0.5f}, {0, 0}, {120, 120});
        engine::Image& outsideImage = AddImage(outside, Color::clear());
        GameObject& outsideBadge = UiChild(outside, "CountBackground", {0.5f, 0.5f}, {0, 0},
                                           {UIArrowhead::kSingleDigitWidth, kTagBadgeHeight});
        engine::Image& outsideBadgeImage = AddImage(outsideBadge, Color::white());
        outsideBadgeImage.SetSprite(single);
        GameObject& outsideCount =
            UiChild(outsideBadge, "Count", {0.5f, 0.5f}, {0, 0}, {260, kTagBadgeHeight});
        engine::Text& outsideCountText = AddTagText(outsideCount, kTagCountFont);
        outsideCountText.SetText("0");
        GameObject& outsideArrow =
            UiChild(outside, "Arrow", {0.5f, 0.5f}, {0, 0}, {kEdgeArrowLength, kEdgeArrowWidth});
        engine::Image& outsideArrowImage = AddImage(outsideArrow, Color::white());
        outsideArrowImage.SetSprite(EdgeArrowSprite());
        AddTextOutline(outsideArrow, 2.0f);
        outside.SetActive(false);

        auto& tag = root.AddComponent<ui::UIArrowhead>();
        auto& r = tag.references;
        r.InsideScreenObject = &inside;
        r.InsideMinionCount = &countText;
        r.InsideNameText = &nameText;
        r.InsideArrowImage = &insideArrowImage;
        r.InsideCountBackground = &badgeImage;
        r.RankImage = &rankImage;
        r.OutsideScreenObject = &outside;
        r.OutsideMinionCount = &outsideCountText;
        r.OutsideArrowImage = &outsideArrowImage;
        r.OutsideCountBackground = &outsideBadgeImage;
        r.SingleDigitSprite = single;
        r.DoubleDigitSprite = dbl;
        r.TripleDigitSprite = triple;
        r.QuadrupleDigitSprite = quad;
        tag.OnPointerTurned(0.0f);
        (void)insideImage;
        (void)outsideImage;
    });
}

engine::Prefab OffScreenIndicatorTemplate() {
    return engine::Prefab("OffScreenIndicator", [](GameObject& root) {
        auto& ind = root.AddComponent<ui::OffScreenIndicator>();
        ind.paddingLeft = ind.paddingRight = 60.0f;
        ind.paddingUp = 140.0f;
        ind.paddingDown = 60.0f;
        ind.paddingDownIphoneX = 120.0f;
    });
}

}  // namespace scenes
