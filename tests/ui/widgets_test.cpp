/*
 * Exercises the small interface widgets one group at a time: two kinds of button, scale and count
 * tweens, static helpers, the frame-time overlay, the template screens, and lastly a demo screen
 * that puts widgets together. Each fixture builds its widget on a fresh canvas, and tests drive it
 * either by scripted pointer input or by calling its handlers. Time moves only when frames are
 * stepped, one thirtieth of a second each, so tween values can be checked at exact frames. Several
 * widgets read their references when they wake or start, which makes the order of building and
 * stepping matter.
 */
#include <gtest/gtest.h>

#include "engine/net/web_request_system.h"

#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "items/scoring.h"
#include "match/object_pool.h"
#include "ui/custom_button.h"
#include "ui/fps_display.h"
#include "ui/push_button.h"
#include "ui/tween_utils.h"
#include "ui/ui_counter.h"
#include "ui/ui_manager_base.h"
#include "ui/ui_text_thickness.h"
#include "ui/ui_utils.h"
#include "ui/widgets_demo.h"
#include "utils/word_comparer_test.h"

namespace ui {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// These colours differ from each other and from the stock colours used below, so a part given the
// wrong one is noticed.
constexpr Color kFace{0.2f, 0.6f, 1.0f, 1.0f};
constexpr Color kShadowTone{0.1f, 0.3f, 0.5f, 1.0f};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Adds a canvas and one-step pointer input to the engine's UI fixture; the widget fixtures below
// build on it.
class WidgetsTest : public engine::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas("canvas");
    }

    // Presses at `p` in the next frame and steps it; Release lets go the frame after.
    void Press(Vector2 p) {
        // The event is written for the next frame, so it has no effect until that frame is
        // stepped.
        input->script().MouseDown(NextFrame(), p);
        StepFrames(1);
    }
    void Release(Vector2 p) {
        input->script().MouseUp(NextFrame(), p);
        StepFrames(1);
    }

    // Set anew by SetUp for each test; the object belongs to the scene.
    GameObject* canvas = nullptr;
};

// ---- CustomButton --------------------------------------------------------------------------

class CustomButtonTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // A face 20 units up with its shadow drawn 8 units below it; it starts with the first
        // frame a test steps.
        GameObject& go = MakeImage(*canvas, "button", {0, 20}, {200, 80});
        go.GetComponent<engine::Image>()->SetColor(kFace);
        button = &go.AddComponent<engine::Button>();
        shadow = &go.AddComponent<engine::Shadow>();
        shadow->SetEffectDistance({0, -8});
        // Start, which reads these references, runs with the first stepped frame. A test can
        // therefore still change them after SetUp.
        custom = &go.AddComponent<CustomButton>();
        custom->references.button = button;
        custom->references.buttonTransform = &engine::RectTransformOf(go);
        custom->references.shadow = shadow;
    }

    // Where the face stands now, not one of the stored up or down positions.
    Vector2 Face() const { return custom->references.buttonTransform->anchoredPosition(); }

    // A shadow image, two texts of different colours and an inside image.
    void AddLook() {
        GameObject& go = custom->gameObject();
        GameObject& back = MakeImage(*canvas, "shadow image", {0, 12}, {200, 80});
        // Moved to the front of the sibling order so that it is drawn before the face and lies
        // behind it, though it was made later.
        back.transform().SetAsFirstSibling();
        shadowImage = back.GetComponent<engine::Image>();
        shadowImage->SetColor(kShadowTone);
        // Two different colours on purpose: they show which of the texts sets the colour that is
        // restored to all of them.
        for (Color c : {Color::white(), Color::yellow()}) {
            GameObject& t = scene().CreateGameObject("text", &go.transform());
            texts.push_back(&t.AddComponent<engine::Text>());
            texts.back()->SetColor(c);
        }
        inside = MakeImage(go, "icon", {0, 0}, {20, 20}).GetComponent<engine::Image>();
        inside->SetColor(Color::green());
        auto& r = custom->references;
        r.ShadowImage = shadowImage;
        r.Texts = texts;
        r.InsideImages = {inside};
        r.DisabledColor = kGrey;
        r.DisabledColorShadow = Color::black();
        r.DisablesColorTexts = Color::red();
        r.DisabledColorInsideImages = Color::blue();
    }

    engine::Button* button = nullptr;
    engine::Shadow* shadow = nullptr;
    CustomButton* custom = nullptr;
    engine::Image* shadowImage = nullptr;
    std::vector<engine::Text*> texts;
    engine::Image* inside = nullptr;
};

TEST_F(CustomButtonTest, StartTakesTheLooksFromTheFaceAndItsShadow) {
    // The down look is derived from the up one by moving the face along the shadow's distance: (0,
    // 20) + (0, -8) = (0, 12). The shadow distance then becomes (0, 0), so the shadow itself stays
    // where it was on the screen and the face sinks onto it.
    StepFrames(1);
    const auto& r = custom->references;
    EXPECT_EQ(r.upPosition, Vector2(0, 20));
    EXPECT_EQ(r.downPosition, Vector2(0, 12));
    EXPECT_EQ(r.upShadow, Vector2(0, -8));
    EXPECT_EQ(r.downShadow, Vector2(0, 0));
}

TEST_F(CustomButtonTest, PointerDownSinksTheFaceOntoItsShadowAndUpRaisesIt) {
    StepFrames(1);
    Press(Centre({0, 20}));
    EXPECT_TRUE(custom->isPressed());
    EXPECT_EQ(Face(), Vector2(0, 12));
    EXPECT_EQ(shadow->effectDistance(), Vector2(0, 0));
    // Released elsewhere, the button still gets the up event.
    Release(Centre({0, 300}));
    EXPECT_FALSE(custom->isPressed());
    EXPECT_EQ(Face(), Vector2(0, 20));
    EXPECT_EQ(shadow->effectDistance(), Vector2(0, -8));
}

// The pressed mark and the movement are separate: a locked button records the touch but does not
// move, and the release must still clear the mark.
TEST_F(CustomButtonTest, NotInteractableButtonIsMarkedPressedButStaysUp) {
    StepFrames(1);
    button->SetInteractable(false);
    custom->OnTouchPress();
    EXPECT_TRUE(custom->isPressed());
    EXPECT_EQ(Face(), Vector2(0, 20));
    EXPECT_EQ(shadow->effectDistance(), Vector2(0, -8));
    custom->OnTouchRelease();
    EXPECT_FALSE(custom->isPressed());
    EXPECT_EQ(Face(), Vector2(0, 20));
}

TEST_F(CustomButtonTest, SwitchedOffWhilePressedComesBackUp) {
    StepFrames(1);
    custom->OnTouchPress();
    ASSERT_EQ(Face(), Vector2(0, 12));
    // The widget is switched off, not the engine button or the object. No up event comes after
    // that, so disabling has to do the release itself or the face would stay down.
    custom->SetEnabled(false);
    EXPECT_FALSE(custom->isPressed());
    EXPECT_EQ(Face(), Vector2(0, 20));
    EXPECT_EQ(shadow->effectDistance(), Vector2(0, -8));
}

TEST_F(CustomButtonTest, ManualLooksAreKeptWithoutAutoConfig) {
    auto& r = custom->references;
    // Must be cleared before the first frame, since Start would otherwise overwrite the positions
    // set here with ones derived from the shadow.
    r.autoConfigUsingShadow = false;
    r.upPosition = {0, 5};
    r.downPosition = {3, -5};
    r.downShadow = {1, 1};
    StepFrames(1);
    custom->OnTouchPress();
    EXPECT_EQ(Face(), Vector2(3, -5));
    EXPECT_EQ(shadow->effectDistance(), Vector2(1, 1));
    custom->OnTouchRelease();
    EXPECT_EQ(Face(), Vector2(0, 5));
    // upShadow was left at its default, and without auto-config the shadow's own (0, -8) is not
    // copied into it. The release therefore writes (0, 0).
    EXPECT_EQ(shadow->effectDistance(), Vector2(0, 0));
}

TEST_F(CustomButtonTest, ToggleSwitchesColoursAndRestoresTheLookTakenAtStart) {
    AddLook();
    StepFrames(1);
    engine::Image* face = button->GetComponent<engine::Image>();
    // Colours changed after start are not the enabled look.
    texts[0]->SetColor(Color::gray());
    face->SetColor(Color::black());

    // Every part takes its own disabled colour, and the engine button is locked along with them.
    custom->ToggleInteractable(false);
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(face->color(), kGrey);
    EXPECT_EQ(shadowImage->color(), Color::black());
    for (auto* t : texts)
        EXPECT_EQ(t->color(), Color::red());
    EXPECT_EQ(inside->color(), Color::blue());

    custom->ToggleInteractable(true);
    EXPECT_TRUE(button->interactable());
    // The face returns to the colour it had when the widget started, not to the black it was given
    // afterwards.
    EXPECT_EQ(face->color(), kFace);
    EXPECT_EQ(shadowImage->color(), kShadowTone);
    // Both texts take the first text's colour.
    for (auto* t : texts)
        EXPECT_EQ(t->color(), Color::white());
    EXPECT_EQ(inside->color(), Color::green());
}

TEST_F(CustomButtonTest, ToggleBeforeStartKeepsTheEnabledLook) {
    AddLook();
    // Switched off in the frame it was made, before it started.
    custom->ToggleInteractable(false);
    // The enabled look has to be remembered before the grey goes on. If Start took the colours
    // again here, it would store the disabled ones and the button would stay grey for good.
    StepFrames(1);
    custom->ToggleInteractable(true);
    EXPECT_EQ(button->GetComponent<engine::Image>()->color(), kFace);
    EXPECT_EQ(shadowImage->color(), kShadowTone);
    // This text was yellow; like the rest it gets the first text's white.
    EXPECT_EQ(texts[1]->color(), Color::white());
}

TEST_F(CustomButtonTest, ToggleWithoutShadowImageOnlySwitchesTheButton) {
    StepFrames(1);
    engine::Image* face = button->GetComponent<engine::Image>();
    custom->references.DisabledColor = kGrey;
    // A DisabledColor is set, yet the face keeps its own: without a shadow image the toggle leaves
    // all colours alone and only locks or unlocks the button.
    custom->ToggleInteractable(false);
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(face->color(), kFace);
    custom->ToggleInteractable(true);
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(face->color(), kFace);
}

// ---- PushButton ----------------------------------------------------------------------------

class PushButtonTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Built as a template is, so that the references are set when it wakes.
        scene().BeginBuild();
        // Made before the face, so it is drawn under it.
        GameObject& back = MakeImage(*canvas, "shadow", {0, 0}, {200, 80});
        shadowImage = back.GetComponent<engine::Image>();
        GameObject& go = MakeImage(*canvas, "push", {0, 40}, {200, 80});
        button = &go.AddComponent<engine::Button>();
        push = &go.AddComponent<PushButton>();
        push->references.buttonTransform = &engine::RectTransformOf(go);
        push->references.shadowImage = shadowImage;
        scene().EndBuild();
    }
    Vector2 Face() const { return push->references.buttonTransform->anchoredPosition(); }

    engine::Image* shadowImage = nullptr;
    engine::Button* button = nullptr;
    PushButton* push = nullptr;
};

// The up position is a fixed y of 16 and the down one 9, whatever place the button was built at.
// SetUp puts it at 40, and enabling has already moved it to 16 when the test begins.
TEST_F(PushButtonTest, EnablingPutsTheFaceUpAndPressingPushesItDown) {
    EXPECT_EQ(Face(), Vector2(0, 16));
    GameObject& go = push->gameObject();
    go.SetActive(false);
    // Moved while inactive, so the return to 16 can only come from enabling the object again.
    engine::RectTransformOf(go).SetAnchoredPosition({0, 40});
    go.SetActive(true);
    EXPECT_EQ(Face(), Vector2(0, 16));

    Press(Centre({0, 16}));
    EXPECT_EQ(Face(), Vector2(0, 9));
    // An ordinary press hides the shadow image as well as moving the face; the release brings both
    // back.
    EXPECT_FALSE(shadowImage->enabled());
    Release(Centre({0, 16}));
    EXPECT_EQ(Face(), Vector2(0, 16));
    EXPECT_TRUE(shadowImage->enabled());
}

TEST_F(PushButtonTest, NotInteractableIgnoresThePressButStillReleases) {
    button->SetInteractable(false);
    push->OnTouchPress();
    EXPECT_EQ(Face(), Vector2(0, 16));
    EXPECT_TRUE(shadowImage->enabled());
    // Puts the face down in spite of the lock, so that there is something for the release to
    // raise.
    push->ForcePress();
    push->OnTouchRelease();
    EXPECT_EQ(Face(), Vector2(0, 16));
}

// The forced calls move the face only. A ForceRelease after a real press therefore raises the face
// but leaves the shadow hidden; it takes OnTouchRelease to show it again.
TEST_F(PushButtonTest, ForcedMovesLeaveTheShadowAlone) {
    push->ForcePress();
    EXPECT_EQ(Face(), Vector2(0, 9));
    EXPECT_TRUE(shadowImage->enabled());
    push->OnTouchPress();
    ASSERT_FALSE(shadowImage->enabled());
    push->ForceRelease();
    EXPECT_EQ(Face(), Vector2(0, 16));
    EXPECT_FALSE(shadowImage->enabled());
}

// ---- Tweens: Bump, SetTextDynamic, UICounter ----------------------------------------------

class TweenUtilsTest : public WidgetsTest {
protected:
    // Pops scale the axes alike, so most checks read x alone.
    float ScaleX() const { return go->transform().localScale().x; }
    GameObject* go = nullptr;
    void SetUp() override {
        WidgetsTest::SetUp();
        go = &scene().CreateGameObject("label", &canvas->transform());
    }
};

TEST_F(TweenUtilsTest, BumpPopsAroundTheCurrentScale) {
    go->transform().SetLocalScale({2, 2, 2});
    TweenUtils::Bump(go->transform());
    // Three frames are 0.1 s, a third of the pop. It swells to 1.2 times its base, dips to 0.85
    // and settles at 1, so from a scale of 2 the stops are 2.4, 1.7 and 2.
    StepFrames(3);
    EXPECT_NEAR(ScaleX(), 2.4f, 1e-4f);
    EXPECT_NEAR(go->transform().localScale().y, 2.4f, 1e-4f);
    StepFrames(3);
    EXPECT_NEAR(ScaleX(), 1.7f, 1e-4f);
    StepFrames(3);
    EXPECT_NEAR(ScaleX(), 2.0f, 1e-4f);
    // The finished pop is gone from the tween list, leaving nothing that could still write the
    // scale.
    EXPECT_EQ(engine::Tween::ActiveCount(), 0);
}

TEST_F(TweenUtilsTest, BumpWaitsItsDelayAndUsesAGivenBaseScale) {
    // An empty handle means there is no earlier pop to finish. The pop works around 0.5 instead of
    // the current scale of 1, after a wait of 0.2 s.
    TweenUtils::Bump(go->transform(), {}, 0.5f, 0.2f);
    StepFrames(6);
    // Six frames are exactly the delay, so the label still has its old scale; the next three reach
    // the peak of 0.5 * 1.2 = 0.6.
    EXPECT_NEAR(ScaleX(), 1.0f, 1e-4f);
    StepFrames(3);
    EXPECT_NEAR(ScaleX(), 0.6f, 1e-4f);
    StepFrames(6);
    EXPECT_NEAR(ScaleX(), 0.5f, 1e-4f);
}

TEST_F(TweenUtilsTest, BumpFinishesTheRunningOneFirst) {
    const engine::Sequence first = TweenUtils::Bump(go->transform());
    StepFrames(2);
    ASSERT_GT(ScaleX(), 1.0f);
    // The running pop is completed before the new one reads its base. Otherwise the enlarged scale
    // would become the new resting size, and repeated pops would make the label drift.
    TweenUtils::Bump(go->transform(), first);
    EXPECT_FALSE(first.IsActive());
    EXPECT_NEAR(ScaleX(), 1.0f, 1e-5f);
    StepFrames(3);
    EXPECT_NEAR(ScaleX(), 1.2f, 1e-4f);
}

TEST_F(TweenUtilsTest, SetTextDynamicCountsUpAndFinishesTheEarlierCount) {
    auto& text = go->AddComponent<engine::Text>();
    // Counts to the second argument from the third: here from 0 up to 10.
    engine::TweenHandle count = TweenUtils::SetTextDynamic(text, 10, 0);
    StepFrames(1);
    // One frame in, the number must lie strictly between the ends, which shows that it counts
    // rather than jumps.
    const int early = std::stoi(text.text());
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 10);
    // Passing the handle completes the earlier count, which writes its final 10 at once. Left
    // running, it would go on writing to the same text as the new one.
    count = TweenUtils::SetTextDynamic(text, 20, 10, count);
    EXPECT_EQ(text.text(), "10");
    StepFrames(15);
    EXPECT_EQ(text.text(), "20");
    EXPECT_FALSE(count.IsActive());
}

TEST_F(TweenUtilsTest, CounterWritesPrefixedValuesOnlyWhenTheyChange) {
    auto& text = go->AddComponent<engine::Text>();
    auto& counter = go->AddComponent<UICounter>();
    counter.Prefix = "x";
    counter.SetCounter(0, false);
    EXPECT_EQ(text.text(), "x0");
    EXPECT_EQ(engine::Tween::ActiveCount(), 0);

    // A marker the counter would overwrite. It shows that setting an equal value neither writes
    // the text nor starts a pop, even with animation asked for.
    text.SetText("untouched");
    counter.SetCounter(0, true);
    EXPECT_EQ(text.text(), "untouched");
    EXPECT_EQ(engine::Tween::ActiveCount(), 0);

    // A changed value is written in full at once, sign included; only the scale is animated.
    counter.SetCounter(-7, true);
    EXPECT_EQ(text.text(), "x-7");
    EXPECT_EQ(counter.counter(), -7);
    StepFrames(3);
    EXPECT_NEAR(ScaleX(), 1.2f, 1e-4f);
}

TEST_F(TweenUtilsTest, CounterChangingMidPopSettlesAtItsOwnSize) {
    go->AddComponent<engine::Text>();
    auto& counter = go->AddComponent<UICounter>();
    go->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    // Each later change comes while a pop is still running. The twelve frames at the end outlast
    // the last pop's nine, so the label is at rest when checked, and it must be back at 1.5 rather
    // than at some mid-pop scale taken as its base.
    counter.SetCounter(1, true);
    StepFrames(2);
    counter.SetCounter(2, true);
    StepFrames(1);
    counter.SetCounter(3, true);
    StepFrames(12);
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-5f);
}

// ---- UIUtils -------------------------------------------------------------------------------

TEST(UIUtils, CountDownText) {
    // Seconds are cut, not rounded: 59.99 reads 59 and 3599.9 reads 59 : 59. Minutes appear from
    // 60 s on, so 125 s is 2 minutes and 5 seconds, shown as 2 : 05. Below one second the text is
    // empty, and minutes are not folded into hours.
    const struct {
        float time;
        const char* text;
    } cases[] = {
        {125.0f, "2 : 05"},
        {600.0f, "10 : 00"},
        {60.0f, "1 : 00"},
        {59.99f, "59"},
        {42.0f, "42"},
        {7.9f, "07"},
        {1.0f, "01"},
        {0.5f, ""},
        {0.0f, ""},
        {3599.9f, "59 : 59"},
        {61.5f, "1 : 01"},
        {6000.0f, "100 : 00"},
        // A timer read just past its end, or fed garbage, shows nothing rather than "-1".
        {-0.5f, ""},
        {-75.0f, ""},
        {std::numeric_limits<float>::quiet_NaN(), ""},
        {std::numeric_limits<float>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIUtils::GetCountDownText(c.time), c.text) << c.time;
}

TEST_F(WidgetsTest, PointerOverInterfaceIsTrueOnlyOverAnElement) {
    GameObject& image = MakeImage(*canvas, "panel", {0, 0}, {100, 100});
    StepFrames(1);
    const Vector2 c = Centre();
    EXPECT_TRUE(UIUtils::IsPointerOverUIObject({c.x, c.y, 0}));
    // The panel reaches 50 units from the centre, so 49 is inside and 60 outside. The z of 5 makes
    // no difference.
    EXPECT_TRUE(UIUtils::IsPointerOverUIObject({c.x + 49, c.y - 49, 5}));
    EXPECT_FALSE(UIUtils::IsPointerOverUIObject({c.x + 60, c.y, 0}));
    // The image is still there and visible, but it no longer takes the pointer, so it does not
    // count as interface.
    image.GetComponent<engine::Image>()->SetRaycastTarget(false);
    EXPECT_FALSE(UIUtils::IsPointerOverUIObject({c.x, c.y, 0}));
}

TEST_F(WidgetsTest, ForceRatioLetterboxesOnlyNarrowerScreens) {
    auto& a = scene().CreateGameObject("a").AddComponent<engine::Camera>();
    auto& b = scene().CreateGameObject("b").AddComponent<engine::Camera>();
    a.rect = {0.1f, 0.2f, 0.5f, 0.5f};
    // The gap in the middle shows that a null camera is skipped and the one after it is still
    // handled.
    engine::Camera* both[] = {&a, nullptr, &b};
    const engine::Vector4 untouched = b.rect;

    // Wider or equal screens keep their viewports.
    for (auto [w, h] : {std::pair{768, 1024}, std::pair{1080, 1920}}) {
        engine::Screen::SetSize(w, h);
        UIUtils::ForceRatio(both, 9, 16);
        EXPECT_EQ(b.rect, untouched) << w << "x" << h;
    }

    engine::Screen::SetSize(1080, 2340);  // 9 : 19.5
    // The screen is 1080 / 2340 = 0.4615 wide for its height and 0.5625 is wanted, so the viewport
    // keeps 0.4615 / 0.5625 = 0.8205 of the height, centred with about 0.09 left above and below.
    // The odd viewport given to the first camera is replaced, not scaled.
    UIUtils::ForceRatio(both, 9, 16);
    for (auto* c : {&a, &b}) {
        EXPECT_EQ(c->rect.x, 0.0f);
        EXPECT_EQ(c->rect.z, 1.0f);
        EXPECT_NEAR(c->rect.w, 0.8205f, 1e-4f);
        EXPECT_NEAR(c->rect.y, (1.0f - c->rect.w) / 2.0f, 1e-6f);
    }

    engine::LogCapture log;
    // The screen is still the narrow one, so a call that went through would change this viewport
    // again. A ratio with a zero side must not be divided by, and an empty camera list has nothing
    // to change; the two calls log one error between them.
    b.rect = untouched;
    UIUtils::ForceRatio(both, 9, 0);
    UIUtils::ForceRatio({}, 9, 16);
    EXPECT_EQ(b.rect, untouched);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// Uses the plain scene fixture because WidgetsTest brings a canvas and input with it. The question
// must get a plain no when there is no event system to ask.
class NoInterfaceTest : public testing_support::SceneFixture {};

TEST_F(NoInterfaceTest, PointerIsNeverOverInterfaceWithoutAnEventSystem) {
    EXPECT_FALSE(UIUtils::IsPointerOverUIObject({270, 480, 0}));
}

// ---- UITextThickness, FPSDisplay, UIManagerBase -------------------------------------------

TEST_F(WidgetsTest, TextMirrorFollowsItsTargetEveryFrame) {
    GameObject& a = scene().CreateGameObject("thick", &canvas->transform());
    auto& src = a.AddComponent<engine::Text>();
    src.SetText("own");
    auto& mirror = a.AddComponent<UITextThickness>();
    // With no target set, the mirror leaves the text's own words in place.
    StepFrames(1);
    EXPECT_EQ(src.text(), "own");

    GameObject& b = scene().CreateGameObject("thin", &canvas->transform());
    auto& target = b.AddComponent<engine::Text>();
    target.SetText("12");
    mirror.target = &target;
    StepFrames(1);
    EXPECT_EQ(src.text(), "12");
    target.SetText("13");
    StepFrames(1);
    EXPECT_EQ(src.text(), "13");
    // The mirror still refers to the destroyed text. It has to notice that it is gone and keep the
    // last copy, 13, instead of reading from it.
    scene().DestroyImmediate(b);
    StepFrames(1);
    EXPECT_EQ(src.text(), "13");
}

TEST_F(WidgetsTest, FrameTimeOverlaySmoothsAndLaysItsLabelOutFromTheTop) {
    GameObject& go = scene().CreateGameObject("fps");
    auto& fps = go.AddComponent<FPSDisplay>();
    StepFrames(1);
    // The shown time moves a tenth of the way to the real frame time each frame, starting from 0.
    // The first frame therefore gives a tenth of it, and after two hundred more the remaining gap
    // is far below the tolerance.
    EXPECT_NEAR(fps.deltaTime(), kFrameTime * 0.1f, 1e-6f);
    StepFrames(200);
    EXPECT_NEAR(fps.deltaTime(), kFrameTime, 1e-5f);
    EXPECT_EQ(fps.Label(), "33.3 ms (30 fps)");
    EXPECT_EQ(fps.labelText()->text(), "33.3 ms (30 fps)");

    const engine::Text& label = *fps.labelText();
    // The font is 5% of the screen height: 48 at 960, and 96.5 cut to 96 at 1930.
    EXPECT_EQ(label.fontSize(), 48);
    EXPECT_EQ(label.alignment(), engine::TextAnchor::UpperCenter);
    EXPECT_EQ(label.color(), Color(0, 0, 0.5f, 1));
    auto corners = const_cast<engine::Text&>(label).rectTransform().GetWorldCorners();
    // Bottom-left and top-right, in pixels from the screen's bottom-left corner.
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 540.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 960.0f - 200.0f, 1e-3f);
    // The label starts a fixed 200 pixels below the top and is 2% of the height, cut to whole
    // pixels: 19.2 becomes 19 here, and 38.6 becomes 38 on the taller screen.
    EXPECT_NEAR(corners[0].y, 960.0f - 200.0f - 19.0f, 1e-3f);

    engine::Screen::SetSize(1080, 1930);
    StepFrames(1);
    EXPECT_EQ(label.fontSize(), 96);
    corners = const_cast<engine::Text&>(label).rectTransform().GetWorldCorners();
    EXPECT_NEAR(corners[2].y - corners[0].y, 38.0f, 1e-3f);
    // The overlay never takes a tap meant for the game.
    EXPECT_FALSE(UIUtils::IsPointerOverUIObject({540, 1930 - 210, 0}));
}

// The smoothed time is still 0 before the first frame, so the rate cannot be worked out as 1 /
// time and is shown as 0.
TEST_F(WidgetsTest, FrameTimeLabelBeforeAnyFrameShowsNoRate) {
    auto& fps = scene().CreateGameObject("fps").AddComponent<FPSDisplay>();
    EXPECT_EQ(fps.Label(), "0.0 ms (0 fps)");
}

// Makes panels and texts to hand to the screen manager, which each test assigns only in part.
class TemplateScreensTest : public WidgetsTest {
protected:
    GameObject& Panel(const char* name) {
        return scene().CreateGameObject(name, &canvas->transform());
    }
    engine::Text& TextOn(GameObject& panel) { return panel.AddComponent<engine::Text>(); }
};

TEST_F(TemplateScreensTest, PanelsFollowTheScreensAndUnassignedOnesAreSkipped) {
    GameObject& home = Panel("home");
    // Home starts off and game over starts on, the reverse of what is expected, so waking has to
    // switch both.
    home.SetActive(false);
    GameObject& gameOver = Panel("game over");
    // Holds back waking until EndBuild. The manager shows the home screen when it wakes, so its
    // panels must be assigned by then.
    scene().BeginBuild();
    auto& screens = Panel("screens").AddComponent<UIManagerBase>();
    screens.home = &home;
    screens.gameOver = &gameOver;
    scene().EndBuild();
    EXPECT_EQ(UIManagerBase::Instance(), &screens);
    EXPECT_TRUE(home.activeSelf());
    EXPECT_FALSE(gameOver.activeSelf());

    screens.GameStart();
    EXPECT_FALSE(home.activeSelf());
    EXPECT_FALSE(gameOver.activeSelf());
    screens.GameOver();
    EXPECT_FALSE(home.activeSelf());
    EXPECT_TRUE(gameOver.activeSelf());
    screens.ReturnToHome();
    EXPECT_TRUE(home.activeSelf());
    EXPECT_FALSE(gameOver.activeSelf());

    // The shared instance must be cleared with its object, or later callers would get a pointer to
    // a destroyed manager.
    scene().DestroyImmediate(screens.gameObject());
    EXPECT_EQ(UIManagerBase::Instance(), nullptr);
}

TEST_F(TemplateScreensTest, ScoresCountAndBestScoresFillEveryText) {
    GameObject& panel = Panel("texts");
    auto& screens = panel.AddComponent<UIManagerBase>();
    std::vector<engine::Text*> t;
    // Six texts for five assignments: the last is kept back to show that a missing title is
    // skipped at first and coloured once assigned.
    for (int i = 0; i < 6; ++i)
        t.push_back(&TextOn(Panel("text")));
    screens.textScore = t[0];
    screens.textScoreGameOver = t[1];
    screens.textBestScore = t[2];
    screens.textBestScoreHome = t[3];
    screens.textBestScoreGameOver = t[4];

    // The game-over text takes the final score at once, while the in-game one counts up to it from
    // 10.
    screens.SetScore(30, 10);
    EXPECT_EQ(t[1]->text(), "30");
    StepFrames(1);
    EXPECT_GT(std::stoi(t[0]->text()), 10);
    EXPECT_LT(std::stoi(t[0]->text()), 30);
    StepFrames(15);
    EXPECT_EQ(t[0]->text(), "30");

    // The count has run out by now, so no tween is left to write over this text.
    screens.SetScore("x");
    EXPECT_EQ(t[0]->text(), "x");
    EXPECT_EQ(t[1]->text(), "x");
    screens.SetBestScore(42);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(t[i]->text(), "42");
    screens.SetBestScore("best");
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(t[i]->text(), "best");

    // Only the in-game texts take the colour; the game-over score keeps its white.
    screens.SetGameTextColor(Color::red());
    EXPECT_EQ(t[0]->color(), Color::red());
    EXPECT_EQ(t[2]->color(), Color::red());
    EXPECT_EQ(t[1]->color(), Color::white());
    screens.textTitleBestScore = t[5];
    screens.SetGameTextColor(Color::blue());
    EXPECT_EQ(t[5]->color(), Color::blue());
}

// ---- The demo screen -----------------------------------------------------------------------

class WidgetsDemoTest : public WidgetsTest {
protected:
    // Runs the whole demo scene, so its tests tap real buttons by name instead of calling
    // handlers.
    void SetUp() override {
        WidgetsTest::SetUp();
        // The profile card asks for its portrait; nothing answers here, and nothing needs to.
        eng().AddSystem<engine::WebRequestSystem>();
        PopulateWidgetsDemo(scene());
        // Lets the demo's components start before a test reads or taps anything.
        StepFrames(1);
    }
    GameObject& Named(const char* name) {
        GameObject* go = scene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    // Taps the middle of a named element.
    void TapOn(const char* name) {
        // The corners are read on every tap, so a button that has moved is still hit in the
        // middle.
        const auto corners = engine::RectTransformOf(Named(name)).GetWorldCorners();
        Tap({(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
    }
    std::string CounterText() {
        return Named(widgets_demo::kCounter).GetComponent<engine::Text>()->text();
    }
    // The active popups' texts and sizes.
    std::vector<std::pair<std::string, int>> Popups() {
        std::vector<std::pair<std::string, int>> out;
        auto* pool = Named(widgets_demo::kScoringPool).GetComponent<match::ObjectPool>();
        // Popups that have ended stay in the pool, switched off for reuse, so only the active ones
        // are counted.
        for (const auto& go : pool->pool())
            if (go->activeSelf()) {
                const engine::TextMesh* t = go->GetComponent<items::Scoring>()->references.Text;
                out.emplace_back(t->text(), t->fontSize());
            }
        return out;
    }
};

TEST_F(WidgetsDemoTest, ButtonsSpawnPopupsAndBumpTheCounter) {
    EXPECT_EQ(CounterText(), "Score: 0");
    EXPECT_EQ(Named(widgets_demo::kCountdown).GetComponent<engine::Text>()->text(), "2 : 04");
    EXPECT_TRUE(Popups().empty());

    TapOn(widgets_demo::kPushButton);
    // The push button is worth 1 point and the custom one 5, which gives 1, 6 and, after the
    // locked tap that adds nothing, 11.
    EXPECT_EQ(CounterText(), "Score: 1");
    EXPECT_EQ(Popups(), (std::vector<std::pair<std::string, int>>{{"+1", 15}}));

    TapOn(widgets_demo::kCustomButton);
    EXPECT_EQ(CounterText(), "Score: 6");
    EXPECT_EQ(Popups().size(), 2u);

    // Locked, the custom button takes no taps; unlocked, it does again.
    TapOn(widgets_demo::kLockButton);
    auto* custom = Named(widgets_demo::kCustomButton).GetComponent<CustomButton>();
    EXPECT_FALSE(custom->references.button->interactable());
    TapOn(widgets_demo::kCustomButton);
    EXPECT_EQ(CounterText(), "Score: 6");
    TapOn(widgets_demo::kLockButton);
    TapOn(widgets_demo::kCustomButton);
    EXPECT_EQ(CounterText(), "Score: 11");

    // Every popup has freed itself after the large one's 1.65 s.
    StepSeconds(1.7f);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(WidgetsDemoTest, WordComparisonShowsTheProximityOfItsTwoFieldsAsAPercentage) {
    auto* words = Named(widgets_demo::kCanvas).GetComponent<utils::WordComparerTest>();
    ASSERT_NE(words, nullptr);
    ASSERT_TRUE(words->input1 && words->input2 && words->resultText);
    // The fields are plain texts: a test writes to them and calls the edit callback itself, as
    // setting a text does not start the comparison.
    engine::Text& first = *words->input1;
    engine::Text& second = *words->input2;
    engine::Text& result = *words->resultText;
    // The pair the scene starts with, then the next one typed by the button.
    EXPECT_EQ(first.text(), "MARTHA");
    EXPECT_EQ(result.text(), "96.11%");
    TapOn(widgets_demo::kNextWordsButton);
    EXPECT_EQ(first.text(), "DWAYNE");
    EXPECT_EQ(second.text(), "DUANE");
    // The figures are those of Jaro-Winkler similarity. Four letters match, in order: (4/6 + 4/5 +
    // 1) / 3 = 0.822. One shared letter at the start adds 0.1 * (1 - 0.822), which makes 0.84.
    EXPECT_EQ(result.text(), "84.00%");

    // Two empty words count as equal and one empty word as wholly different, so neither divides by
    // a zero length. For ab and ac one letter of two matches: (1/2 + 1/2 + 1) / 3 = 66.67%. The
    // shared first letter adds no bonus at so low a score; with it the result would be 70%.
    const struct {
        const char* a;
        const char* b;
        const char* shown;
    } cases[] = {
        {"arena", "arena", "100.00%"},
        {"", "", "100.00%"},
        {"", "word", "0.00%"},
        {"ab", "ac", "66.67%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        first.SetText(c.a);
        second.SetText(c.b);
        words->CALLBACK_EVENT_OnWordEdit();
        EXPECT_EQ(result.text(), c.shown) << c.a << " / " << c.b;
        EXPECT_EQ(first.text(), c.a);  // the inputs are left as typed
    }

    // A field gone reads as empty; with no label there is nothing to show and nothing breaks.
    scene().DestroyImmediate(second.gameObject());
    words->CALLBACK_EVENT_OnWordEdit();
    EXPECT_EQ(result.text(), "0.00%");
    scene().DestroyImmediate(result.gameObject());
    words->CALLBACK_EVENT_OnWordEdit();
}

}  // namespace
}  // namespace ui
