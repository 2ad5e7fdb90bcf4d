/*
 * Checks how pointer input travels from the scripted mouse and touches to the components that
 * handle it. A test builds canvases and images, queues input for coming frames and steps through
 * them. The event system then finds the topmost target and calls the handlers on it or on the
 * nearest ancestor that has some. Recorder components write what they hear into one shared list,
 * whose order is compared as well as its content. Buttons are tested through their own events,
 * pressed state and tint.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_handlers.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// Shared by all recorders, so one list shows the order of events across objects. It outlives each
// test, which is why SetUp clears it.
std::vector<std::string> g_events;

// Records the press events it gets, by its object's name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }

protected:
    void Add(const std::string& what) { g_events.push_back(name() + " " + what); }
};

// Records drags as well.
class DragRecorder : public Recorder,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { Add("begin-drag"); }
    void OnDrag(PointerEventData& e) override {
        // The position is cut to whole pixels so that it can be compared as text: a drag at x =
        // 300 becomes "drag 300".
        Add("drag " + std::to_string(static_cast<int>(e.position.x)));
    }
    void OnEndDrag(PointerEventData&) override { Add("end-drag"); }
};

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        g_events.clear();
        UiFixture::SetUp();
    }
    // Relies on RaycastAll returning the topmost hit first. An empty name means that nothing was
    // hit.
    std::string TopAt(Vector2 p) {
        const auto hits = EventSystem::RaycastAll(scene(), p);
        return hits.empty() ? "" : hits.front().gameObject->name();
    }
};

TEST_F(EventSystemTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
    // Created first but sorted above: the overlay canvas wins over the later one.
    GameObject& overlay = MakeCanvas("overlay", 5);
    GameObject& base = MakeCanvas("base", 0);
    MakeImage(base, "panel", {0, 0}, {400, 400});
    // Spans 50 units to each side of the centre, while its child below spans 75 to 125 on x. The
    // child lies wholly outside its parent and must still be hit.
    GameObject& inner = MakeImage(base, "inner", {0, 0}, {100, 100});
    MakeImage(inner, "innerChild", {100, 0}, {50, 50});
    MakeImage(overlay, "popup", {150, 150}, {60, 60});

    EXPECT_EQ(TopAt(Centre()), "inner");
    EXPECT_EQ(TopAt(Centre({100, 0})), "innerChild");  // a child draws over its parent
    EXPECT_EQ(TopAt(Centre({150, 150})), "popup");
    // The panel reaches from -200 to 200, so this point is just inside its left edge.
    EXPECT_EQ(TopAt(Centre({-190, 0})), "panel");
    // At x = 530 this is still on the 540 pixel screen but beyond the panel, so the canvas itself
    // does not count as a hit.
    EXPECT_EQ(TopAt(Centre({260, 0})), "");

    const auto hits = EventSystem::RaycastAll(scene(), Centre());
    // The child does not reach the centre, which leaves the inner image and the panel behind it.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].gameObject->name(), "panel");
    EXPECT_GT(hits[0].depth, hits[1].depth);

    // An order of -1 puts the popup's canvas beneath the base canvas, whose panel covers the same
    // point.
    overlay.GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(TopAt(Centre({150, 150})), "panel");
}

// Two images of the same size lie on top of each other, the upper one in a nested canvas. Whatever
// takes the upper one out of the raycast must let the lower one be found, rather than block the
// point.
TEST_F(EventSystemTest, OnlyActiveEnabledRaycastTargetsOnLiveCanvasesAreHit) {
    GameObject& canvas = MakeCanvas("canvas");
    MakeImage(canvas, "below", {0, 0}, {200, 200});
    GameObject& nestedObject = scene().CreateGameObject("nested", &canvas.transform());
    Canvas& nested = nestedObject.AddComponent<Canvas>();
    RectTransformOf(nestedObject).Stretch();
    GameObject& top = MakeImage(nestedObject, "top", {0, 0}, {200, 200});
    Image& image = *top.GetComponent<Image>();

    struct Case {
        const char* what;
        std::function<void(bool)> set;  // false: break it, true: mend it
    };
    // Each switch captures the local objects by reference and is undone before the next case, so
    // one case cannot hide the effect of another.
    const Case cases[] = {
        {"inactive object", [&](bool on) { top.SetActive(on); }},
        {"disabled image", [&](bool on) { image.SetEnabled(on); }},
        {"not a raycast target", [&](bool on) { image.SetRaycastTarget(on); }},
        {"disabled nested canvas", [&](bool on) { nested.SetEnabled(on); }},
        {"canvas refusing pointers", [&](bool on) { nested.SetReceivesPointerEvents(on); }},
    };
    for (const Case& c : cases) {
        // Besides checking the start, this proves that the case before was mended properly.
        ASSERT_EQ(TopAt(Centre()), "top") << c.what;
        c.set(false);
        EXPECT_EQ(TopAt(Centre()), "below") << c.what;
        c.set(true);
    }
    // The nested canvas and its image are enabled again by now, so an empty result shows that
    // disabling the root silences the canvases below it too.
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(TopAt(Centre()), "");
    EXPECT_FALSE(EventSystem::IsPointerOverUI(scene(), Centre()));
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheSameHandler) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& a = MakeImage(canvas, "a", {-100, 0}, {100, 100});
    GameObject& b = MakeImage(canvas, "b", {100, 0}, {100, 100});
    a.AddComponent<Recorder>();
    b.AddComponent<Recorder>();

    Tap(Centre({-100, 0}));
    EXPECT_EQ(g_events, (std::vector<std::string>{"a down", "a up", "a click"}));

    g_events.clear();
    // Both events are queued before any frame runs: the press for the next frame, the release for
    // the one after. StepFrames(2) then plays them in order.
    const int f = NextFrame();
    input->script().MouseDown(f, Centre({-100, 0}));
    input->script().MouseUp(f + 1, Centre({100, 0}));
    StepFrames(2);
    // Released over another element: the pressed one hears the release, nobody clicks.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a down", "a up"}));
}

// The label is the topmost hit but has no handler, so the search climbs to the card. Both
// recorders there get the press before either gets the release: events go out kind by kind, not
// component by component.
TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndReachAllItsComponents) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& card = MakeImage(canvas, "card", {0, 0}, {300, 300});
    card.AddComponent<Recorder>();
    card.AddComponent<Recorder>();
    MakeImage(card, "label", {0, 0}, {100, 40});  // no handler of its own
    Tap(Centre());
    EXPECT_EQ(g_events, (std::vector<std::string>{"card down", "card down", "card up", "card up",
                                                  "card click", "card click"}));
}

// The touch starts at x = 270. A move of 5 pixels records nothing, and one of 30 starts the drag
// and also reports it in the same frame, at 270 + 30 = 300. The finger lifts over the same object,
// so a click still follows the release, and the end of the drag comes last.
TEST_F(EventSystemTest, DragStartsAfterTheThresholdAndFollowsEachMove) {
    GameObject& canvas = MakeCanvas("canvas");
    MakeImage(canvas, "slider", {0, 0}, {400, 100}).AddComponent<DragRecorder>();
    const int f = NextFrame();
    input->script().TouchBegan(f, 1, Centre());
    input->script().TouchMoved(f + 1, 1, Centre({5, 0}));   // under the threshold
    input->script().TouchMoved(f + 2, 1, Centre({30, 0}));  // drag begins
    input->script().TouchMoved(f + 3, 1, Centre({40, 0}));
    input->script().TouchEnded(f + 4, 1, Centre({40, 0}));
    // One frame for each queued event, f to f + 4.
    StepFrames(5);
    EXPECT_EQ(g_events, (std::vector<std::string>{"slider down", "slider begin-drag",
                                                  "slider drag 300", "slider drag 310", "slider up",
                                                  "slider click", "slider end-drag"}));
}

// Each finger has its own press, told apart by its id. Lifting finger 2 must release the right
// button and leave the left one held.
TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& left = MakeImage(canvas, "left", {-150, 0}, {100, 100});
    GameObject& right = MakeImage(canvas, "right", {150, 0}, {100, 100});
    Button& l = left.AddComponent<Button>();
    Button& r = right.AddComponent<Button>();
    const int f = NextFrame();
    input->script().TouchBegan(f, 1, Centre({-150, 0}));
    input->script().TouchBegan(f, 2, Centre({150, 0}));
    StepFrames(1);
    EXPECT_TRUE(l.isPressed());
    EXPECT_TRUE(r.isPressed());
    // The frame number is asked for again because a frame has passed since f was read.
    input->script().TouchEnded(NextFrame(), 2, Centre({150, 0}));
    StepFrames(1);
    EXPECT_TRUE(l.isPressed());
    EXPECT_FALSE(r.isPressed());
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhileInteractable) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& go = MakeImage(canvas, "restart", {0, 0}, {200, 80});
    Button& button = go.AddComponent<Button>();
    std::vector<std::string> seen;
    button.onPress().AddListener([&] { seen.push_back("press"); });
    button.onRelease().AddListener([&] { seen.push_back("release"); });
    button.onClick().AddListener([&] { seen.push_back("click"); });

    button.SetInteractable(false);
    // A button that is not interactable stays silent for the press and the release as well, not
    // just for the click.
    Tap(Centre());
    EXPECT_TRUE(seen.empty());

    button.SetInteractable(true);
    Tap(Centre());
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "click"}));

    seen.clear();
    const int f = NextFrame();
    input->script().MouseDown(f, Centre());
    // The button reaches 40 units above the centre, so 300 is well outside it. It still hears the
    // release, but no click follows.
    input->script().MouseUp(f + 1, Centre({0, 300}));  // dragged off before letting go
    StepFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release"}));
}

// The tint is multiplied into the drawn colour and kept apart from the image's own colour. If it
// were written to the image, tints would pile up with each change of state and the red could not
// be restored.
TEST_F(EventSystemTest, ButtonTintsWithoutTouchingTheImageColour) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& go = MakeImage(canvas, "button", {0, 0}, {200, 80});
    Image& image = *go.GetComponent<Image>();
    image.SetColor(Color(1, 0, 0, 1));
    Button& button = go.AddComponent<Button>();
    const Button::ColorBlock colors = button.colors();

    button.SetInteractable(false);
    EXPECT_EQ(image.color(), Color(1, 0, 0, 1));
    EXPECT_EQ(image.drawnColor(), Color(1, 0, 0, 1) * colors.disabledColor);

    button.SetInteractable(true);
    input->script().MouseDown(NextFrame(), Centre());
    StepFrames(1);
    // One frame after the press the full tint is expected, with no fade on the way.
    EXPECT_EQ(image.drawnColor(), Color(1, 0, 0, 1) * colors.pressedColor);
    input->script().MouseUp(NextFrame(), Centre());
    StepFrames(1);
    EXPECT_EQ(image.drawnColor(), Color(1, 0, 0, 1));
}

// Destroys its own object when pressed, as a panel closing itself would.
class SelfDestroyer : public Component, public IPointerDownHandler {
public:
    // This component goes away with its object, so the handler must not touch any member after
    // this call.
    void OnPointerDown(PointerEventData&) override { DestroyImmediate(&gameObject()); }
};

TEST_F(EventSystemTest, AHandlerMayDestroyWhatWasPressed) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& go = MakeImage(canvas, "closer", {0, 0}, {100, 100});
    // Added before the recorder so that it is called first; the recorder is there to show whether
    // the dispatch carries on afterwards.
    go.AddComponent<SelfDestroyer>();
    go.AddComponent<Recorder>();
    // The tap also plays the release, which finds the pressed object gone and must reach nobody.
    Tap(Centre());
    EXPECT_TRUE(g_events.empty());  // the second handler's object was gone before its turn
    EXPECT_EQ(scene().Find("closer"), nullptr);
}

TEST_F(EventSystemTest, PressOverAnElementIsReported) {
    GameObject& canvas = MakeCanvas("canvas");
    // The panel has no handler: being a raycast target is enough to count as interface under the
    // pointer.
    MakeImage(canvas, "panel", {0, 0}, {100, 100});
    input->script().MouseDown(NextFrame(), Centre());
    StepFrames(1);
    EXPECT_TRUE(ui->eventSystem().IsPointerOverGameObject());
    EXPECT_EQ(EventSystem::current(), &ui->eventSystem());
    input->script().MouseUp(NextFrame(), Centre());
    StepFrames(1);
    // The mouse has not moved off the panel, so the answer follows the press and not just the
    // position.
    EXPECT_FALSE(ui->eventSystem().IsPointerOverGameObject());
}

}  // namespace
}  // namespace engine
