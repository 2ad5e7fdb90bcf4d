/*
 * Builds a scene that exercises the interface widgets and wires their buttons to one driver
 * component. PopulateWidgetsDemo creates the camera, floor, popup pool and canvas, then hands the
 * driver pointers to the widgets it controls. Clicks reach the driver through listeners: the score
 * buttons share one total and spawn popups, the lock button switches the big button, and another
 * steps through word pairs. The driver's Update runs a looping countdown independently of the
 * clicks.
 */
#include "ui/widgets_demo.h"

#include <memory>
#include <string>

#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/render/text_mesh.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "items/scoring.h"
#include "match/object_pool.h"
#include "match/pool_manager.h"
#include "ui/custom_button.h"
#include "ui/fps_display.h"
#include "ui/push_button.h"
#include "ui/ui_counter.h"
#include "ui/ui_utils.h"
#include "utils/fake_profiles_manager.h"
#include "utils/word_comparer_test.h"

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace demo = widgets_demo;

constexpr Color kBackground{0.12f, 0.14f, 0.2f, 1.0f};
constexpr Color kFloor{0.28f, 0.45f, 0.34f, 1.0f};
constexpr Color kPushFace{0.98f, 0.62f, 0.16f, 1.0f};
constexpr Color kPushShadow{0.62f, 0.34f, 0.05f, 1.0f};
constexpr Color kCustomFace{0.22f, 0.62f, 0.95f, 1.0f};
constexpr Color kCustomRim{0.1f, 0.3f, 0.55f, 1.0f};
constexpr Color kLockFace{0.55f, 0.55f, 0.6f, 1.0f};
constexpr Color kLockShadow{0.3f, 0.3f, 0.34f, 1.0f};
constexpr Color kLabel = Color::white();
constexpr Color kPopupColors[] = {{1.0f, 0.85f, 0.2f, 1.0f},
                                  {0.4f, 1.0f, 0.5f, 1.0f},
                                  {1.0f, 0.45f, 0.7f, 1.0f},
                                  {0.45f, 0.85f, 1.0f, 1.0f}};
// The floor's radius; popups appear inside it, a little in from the edge.
constexpr float kFloorRadius = 5.0f;

// What the buttons do: spawn popups, add to the counter, lock the big button, run the clock.
class WidgetsDemo : public engine::Component {
public:
    // PopulateWidgetsDemo fills these in while it builds the scene. The driver checks each before
    // use, so a missing widget disables only its own effect.
    UICounter* counter = nullptr;
    CustomButton* bigButton = nullptr;
    engine::Text* lockLabel = nullptr;
    engine::Text* countdown = nullptr;
    utils::WordComparerTest* words = nullptr;

    void Start() override {
        // Matches the initial _total, so the display and the sum agree before the first click.
        if (counter)
            counter->SetCounter(0, false);
    }

    void Update() override {
        _remaining -= engine::Time::deltaTime();
        // Restarts from the full time and drops the overshoot. During the last second the text is
        // blank, because GetCountDownText returns an empty string below one second.
        if (_remaining < 0.0f)
            _remaining = demo::kCountdownStart;
        if (countdown)
            countdown->SetText(UIUtils::GetCountDownText(_remaining));
    }

    void BUTTON_CLICK_CALLBACK_SMALL() { Score(demo::kSmallScore, false); }
    void BUTTON_CLICK_CALLBACK_BIG() { Score(demo::kBigScore, true); }
    // Types the next pair of words into the comparer's fields, as an edit of them would.
    void BUTTON_CLICK_CALLBACK_NEXT_WORDS() {
        // Both fields are needed; returning before the index moves keeps _wordPair in step with
        // the words on display.
        if (!words || !words->input1 || !words->input2)
            return;
        // Advances before writing, because the fields already show pair 0 when the scene is built:
        // the first click shows pair 1, and the last pair wraps back to 0.
        _wordPair = (_wordPair + 1) % std::size(demo::kWordPairs);
        words->input1->SetText(demo::kWordPairs[_wordPair][0]);
        words->input2->SetText(demo::kWordPairs[_wordPair][1]);
        // Called after both fields are written, so that the comparison never mixes a new word with
        // an old one.
        words->CALLBACK_EVENT_OnWordEdit();
    }
    void BUTTON_CLICK_CALLBACK_LOCK() {
        _locked = !_locked;
        // Takes the state to set rather than flipping it: the first click makes _locked true and
        // so passes false.
        if (bigButton)
            bigButton->ToggleInteractable(!_locked);
        if (lockLabel)
            lockLabel->SetText(_locked ? "Unlock" : "Lock");
    }

private:
    int _total = 0;
    bool _locked = false;
    float _remaining = demo::kCountdownStart;
    // Index of the pair on display; its start at 0 must match the words the fields are built with.
    size_t _wordPair = 0;

    void Score(int amount, bool fat) {
        // The total and the counter are updated before the popup is requested, so a missing pool
        // manager or popup costs only the visual effect and not the points.
        _total += amount;
        if (counter)
            counter->SetCounter(_total, true);
        match::PoolManager* pools = match::PoolManager::Instance();
        items::Scoring* popup = pools ? pools->GetScoring() : nullptr;
        if (!popup)
            return;
        // The radius becomes 5 - 2.5 = 2.5, which leaves a wide popup room before the floor's
        // edge. The circle's y is used as world z, since the floor lies flat.
        const Vector2 spot = engine::Random::insideUnitCircle() * (kFloorRadius - 2.5f);
        popup->transform().SetPosition({spot.x, 0.0f, spot.y});
        const Color color =
            kPopupColors[engine::Random::Range(0, static_cast<int>(std::size(kPopupColors)))];
        if (fat)
            popup->InitFat(amount, color);
        else
            popup->Init(amount, color, 0.0f, 0.0f);
    }
};

// Creates a child pinned to a single anchor point: `position` is the offset from it and `size` the
// full extent. An anchor of {0.5, 1} with position {0, -160} puts the child 160 units down from
// the parent's top centre.
GameObject& UiChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
    engine::RectTransform& rt = engine::RectTransformOf(go);
    // Using the same point for both anchors keeps the child's size independent of its parent's.
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return go;
}

// Takes raycasts by default, as a button's surface must; decorations pass false so that they don't
// intercept the pointer.
engine::Image& AddImage(GameObject& go, const Color& color, bool raycastTarget = true) {
    auto& image = go.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(raycastTarget);
    return image;
}

engine::Text& AddLabel(GameObject& parent, const std::string& text, int fontSize) {
    GameObject& go = parent.scene().CreateGameObject("Label", &parent.transform());
    // Fills the parent, so the centred text follows whatever size the parent has.
    engine::RectTransformOf(go).Stretch();
    auto& label = go.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(kLabel);
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    // Lets clicks pass through the text to the button underneath it.
    label.SetRaycastTarget(false);
    return label;
}

// A push button: a hit area holding the shadow plate and the face that drops onto it.
engine::Button& MakePushButton(GameObject& canvas, const char* name, Vector2 position,
                               const std::string& text, Color face, Color shadow,
                               engine::Text** labelOut = nullptr) {
    const Vector2 size{360, 170};
    GameObject& root = UiChild(canvas, name, {0.5f, 0.0f}, position, size);
    // Invisible but still a raycast target, so the whole 360 x 170 root stays clickable wherever
    // the face is.
    AddImage(root, Color::clear());
    auto& button = root.AddComponent<engine::Button>();
    GameObject& plate = UiChild(root, "Shadow", {0.5f, 0.5f}, {0, 0}, size - Vector2(0, 16));
    auto& plateImage = AddImage(plate, shadow, false);
    // The same size as the plate but 16 units higher, which leaves a 16-unit strip of the plate
    // showing below it.
    GameObject& faceObject = UiChild(root, "Face", {0.5f, 0.5f}, {0, 16}, size - Vector2(0, 16));
    auto& faceImage = AddImage(faceObject, face);
    // The root's own image is clear, so the button has to be pointed at the visible face instead.
    button.SetTargetGraphic(&faceImage);
    engine::Text& label = AddLabel(faceObject, text, 64);
    // Optional, for callers that change the label later, as the lock button does.
    if (labelOut)
        *labelOut = &label;
    auto& push = root.AddComponent<PushButton>();
    push.references.buttonTransform = &engine::RectTransformOf(faceObject);
    push.references.shadowImage = &plateImage;
    return button;
}

// A custom button: the face with its drop shadow, a rim plate behind and an inside badge.
engine::Button& MakeCustomButton(GameObject& canvas, Vector2 position, CustomButton** out) {
    const Vector2 size{360, 170};
    // A sibling created before the button, not a child of it. It is 24 wider and 36 taller and
    // sits 6 lower, so it shows 12 units at each side, 12 above and 24 below.
    GameObject& rim =
        UiChild(canvas, "Rim", {0.5f, 0.0f}, position - Vector2(0, 6), size + Vector2(24, 36));
    // Not a raycast target, so clicks on the visible border do not count as clicks on the button.
    auto& rimImage = AddImage(rim, kCustomRim, false);
    GameObject& root = UiChild(canvas, demo::kCustomButton, {0.5f, 0.0f}, position, size);
    AddImage(root, kCustomFace);
    auto& button = root.AddComponent<engine::Button>();
    auto& shadow = root.AddComponent<engine::Shadow>();
    shadow.SetEffectDistance({0, -14});
    shadow.SetEffectColor({0.05f, 0.15f, 0.3f, 1.0f});
    engine::Text& label = AddLabel(root, "+" + std::to_string(demo::kBigScore) + " big", 64);
    GameObject& badge = UiChild(root, "Badge", {0.0f, 1.0f}, {30, -30}, {36, 36});
    auto& badgeImage = AddImage(badge, {1.0f, 0.85f, 0.2f, 1.0f}, false);
    auto& custom = root.AddComponent<CustomButton>();
    auto& r = custom.references;
    r.button = &button;
    r.buttonTransform = &engine::RectTransformOf(root);
    // Two different things: `shadow` is the drop-shadow effect on the button itself, while
    // `ShadowImage` is the separate rim plate.
    r.shadow = &shadow;
    r.ShadowImage = &rimImage;
    r.Texts = {&label};
    r.InsideImages = {&badgeImage};
    // These colours are handed over as a set beside the parts they belong to; a new text or inside
    // image must also be added to the lists above.
    r.DisabledColor = {0.55f, 0.58f, 0.62f, 1.0f};
    r.DisabledColorShadow = {0.35f, 0.37f, 0.4f, 1.0f};
    r.DisablesColorTexts = {0.8f, 0.8f, 0.8f, 1.0f};
    r.DisabledColorInsideImages = {0.7f, 0.7f, 0.7f, 1.0f};
    *out = &custom;
    return button;
}

}  // namespace

void PopulateWidgetsDemo(engine::Scene& scene) {
    // The scene is created and wired between this call and EndBuild. An early return in between
    // would skip EndBuild, so keep the path straight.
    scene.BeginBuild();

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // Placed 9 up and 11 back and aimed 1 above the floor's centre, which looks down at about 36
    // degrees (8 down over 11 across).
    cameraObject.transform().SetPosition({0.0f, 9.0f, -11.0f});
    cameraObject.transform().LookAt({0.0f, 1.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 50.0f;
    camera.backgroundColor = kBackground;

    GameObject& light = scene.CreateGameObject("Light");
    light.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light.AddComponent<engine::Light>().intensity = 0.9f;

    GameObject& floor = scene.CreateGameObject("Floor");
    auto floorMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Lit"), "Floor");
    floorMaterial->SetColor(kFloor);
    // Uses the same radius constant as the popup placement, so resizing the floor moves the popups
    // with it.
    engine::AddMeshRenderer(floor, engine::PrimitiveMeshes::Disc(kFloorRadius, 64), floorMaterial);

    GameObject& holder = scene.CreateGameObject(demo::kPoolManager);
    // The driver reaches this manager through PoolManager::Instance() and holds no pointer to it.
    auto& pools = holder.AddComponent<match::PoolManager>();
    GameObject& poolObject = scene.CreateGameObject(demo::kScoringPool, &holder.transform());
    auto& pool = poolObject.AddComponent<match::ObjectPool>();
    pool.templateObject = items::ScorePopupTemplate();
    pool.initialSize = 8;
    pool.reallocationSize = 8;
    pools.references.ScoringPool = &pool;

    GameObject& canvas = scene.CreateGameObject(demo::kCanvas);
    canvas.AddComponent<engine::Canvas>();
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    // Positions and sizes on this canvas are therefore in units of a 1080 x 1920 portrait layout,
    // not in screen pixels.
    scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    // Halfway between matching the width and matching the height, so neither side alone decides
    // the scale.
    scaler.SetMatchWidthOrHeight(0.5f);

    GameObject& counterObject =
        UiChild(canvas, demo::kCounter, {0.5f, 1.0f}, {0, -160}, {900, 140});
    auto& counterText = counterObject.AddComponent<engine::Text>();
    counterText.SetFontSize(96);
    counterText.SetColor(kLabel);
    counterText.SetAlignment(engine::TextAnchor::MiddleCenter);
    counterText.SetRaycastTarget(false);
    auto& counter = counterObject.AddComponent<UICounter>();
    counter.Prefix = "Score: ";

    GameObject& clockObject = UiChild(canvas, demo::kCountdown, {0.5f, 1.0f}, {0, -280}, {600, 90});
    auto& clock = clockObject.AddComponent<engine::Text>();
    clock.SetFontSize(64);
    clock.SetColor({0.85f, 0.9f, 1.0f, 1.0f});
    clock.SetAlignment(engine::TextAnchor::MiddleCenter);
    clock.SetRaycastTarget(false);

    // Lives on the canvas, the parent of the buttons that call it.
    auto& driver = canvas.AddComponent<WidgetsDemo>();
    driver.counter = &counter;
    driver.countdown = &clock;
    // A handle, so that a listener never calls into a destroyed driver.
    const engine::Ref<WidgetsDemo> d(driver);

    engine::Button& small =
        MakePushButton(canvas, demo::kPushButton, {-220, 300},
                       "+" + std::to_string(demo::kSmallScore), kPushFace, kPushShadow);
    // The handle is captured by value, because the listener outlives this function and a reference
    // to the local would dangle.
    small.onClick().AddListener([d] {
        if (d)
            d->BUTTON_CLICK_CALLBACK_SMALL();
    });

    // Passing the address stores the button in the driver; without it the lock button would change
    // only its own label.
    engine::Button& big = MakeCustomButton(canvas, {220, 300}, &driver.bigButton);
    big.onClick().AddListener([d] {
        if (d)
            d->BUTTON_CLICK_CALLBACK_BIG();
    });

    // The starting text must agree with _locked, which begins false. The label's address goes to
    // the driver so that the text can change later.
    engine::Button& lock = MakePushButton(canvas, demo::kLockButton, {0, 100}, "Lock", kLockFace,
                                          kLockShadow, &driver.lockLabel);
    lock.onClick().AddListener([d] {
        if (d)
            d->BUTTON_CLICK_CALLBACK_LOCK();
    });

    // A fake player's card: the portrait arrives in the background (or, offline, never: the
    // frame square stays grey and one line is logged).
    GameObject& card = UiChild(canvas, "ProfileCard", {0.5f, 1.0f}, {0, -720}, {760, 220});
    auto& cardImage = card.AddComponent<engine::Image>();
    cardImage.SetColor({0.12f, 0.14f, 0.2f, 0.85f});
    cardImage.SetRaycastTarget(false);
    GameObject& portrait = UiChild(card, "Portrait", {0.0f, 0.5f}, {120, 0}, {180, 180});
    auto& portraitImage = portrait.AddComponent<engine::Image>();
    portraitImage.SetColor({0.55f, 0.58f, 0.64f, 1.0f});
    portraitImage.SetRaycastTarget(false);
    GameObject& nameObject = UiChild(card, "Name", {0.0f, 0.5f}, {480, 0}, {460, 120});
    // Left empty until the generated profile supplies a name.
    engine::Text& nameText = AddLabel(nameObject, "", 56);
    auto& profiles =
        scene.CreateGameObject("FakeProfiles").AddComponent<utils::FakeProfilesManager>();
    // Must come before GenerateProfile, which draws on the manager set up here.
    profiles.Init();
    // The portrait is passed as a handle, since it may arrive long after this function has
    // returned and the image could be gone by then.
    const auto profile = profiles.GenerateProfile(engine::Ref<engine::Image>(portraitImage));
    // The name is available at once, so it needn't wait for the portrait.
    nameText.SetText(profile->pseudo);

    // The word comparison: two fields on dark plates and the similarity between them.
    auto wordField = [&](const char* name, Vector2 position, const char* word) -> engine::Text& {
        GameObject& plate = UiChild(canvas, name, {0.5f, 1.0f}, position, {420, 110});
        AddImage(plate, {0.12f, 0.14f, 0.2f, 0.85f}, false);
        // Returns the label rather than the plate, because the comparer works on the text.
        return AddLabel(plate, word, 60);
    };
    auto& words = canvas.AddComponent<utils::WordComparerTest>();
    // Pair 0, to match the driver's initial _wordPair.
    words.input1 = wordField(demo::kWordInput1, {-230, -920}, demo::kWordPairs[0][0]);
    words.input2 = wordField(demo::kWordInput2, {230, -920}, demo::kWordPairs[0][1]);
    GameObject& resultObject =
        UiChild(canvas, demo::kWordResult, {0.5f, 1.0f}, {0, -1040}, {600, 100});
    words.resultText = AddLabel(resultObject, "", 64);
    // Assigned once both inputs are in place; until it is set, the "Next words" handler does
    // nothing.
    driver.words = &words;
    // The button rows sit 100, 300 and 560 units above the bottom edge, further apart than the
    // 170-unit button height, so they do not overlap.
    engine::Button& next = MakePushButton(canvas, demo::kNextWordsButton, {0, 560}, "Next words",
                                          kLockFace, kLockShadow);
    next.onClick().AddListener([d] {
        if (d)
            d->BUTTON_CLICK_CALLBACK_NEXT_WORDS();
    });

    scene.CreateGameObject("FPSDisplay").AddComponent<FPSDisplay>();

    scene.EndBuild();
}

}  // namespace ui
