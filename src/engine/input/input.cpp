/*
 * Keeps one shared input state and rebuilds it once per frame from a queue of raw events. The
 * feeding calls append to the queue, and Advance clears the previous frame's edges, runs the
 * queued events through a FrameApplier and puts whatever that held back into the queue again. The
 * reading calls look at the state as the last Advance left it, so an event fed now shows up after
 * the next Advance. An edge (down, up, raised) lasts one frame, while held flags, stick values and
 * the pointer position stay until an event changes them.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kButtons = Input::kMouseButtonCount;

// The edge arrays do double duty: game code reads them, and the applier uses them to tell that a
// button or key has already changed this frame.
struct State {
    std::vector<InputEvent> queue;  // for the next Advance, in arrival order

    std::array<bool, kButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition{0.0f};

    std::array<bool, kKeyCodeCount> keyHeld{}, keyDown{}, keyUp{};
    // Actions have no held state, so a raise needs no matching release.
    std::array<bool, static_cast<size_t>(InputAction::Count)> actionDown{};

    std::array<bool, kGamepadButtonCount> padHeld{}, padDown{}, padUp{};
    // Holds the clamped raw values; the dead zone is applied in GetGamepadAxis.
    std::array<float, kGamepadAxisCount> padAxes{};

    // In order of touching down. An ended touch stays listed until the next Advance so that its
    // last phase can be read.
    std::vector<Touch> touches;
    std::set<FingerId> ignoredFingers;  // fingers refused while multi-touch is off
    bool hasPrimary = false;            // a finger drives mouse button 0
    // Meaningful only while hasPrimary is true.
    FingerId primaryFinger = 0;

    // The transparent comparator lets a string_view be looked up without building a std::string.
    std::map<std::string, float, std::less<>> virtualAxes;
    std::set<std::string, std::less<>> unknownAxesLogged;

    bool multiTouch = true;
    bool simulateMouse = true;
};

State& S() {
    static State state;
    return state;
}

bool ValidButton(int button) {
    return button >= 0 && button < kButtons;
}
bool ValidKey(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}
size_t KeyIndex(KeyCode key) {
    return static_cast<size_t>(key);
}
// A negative value turns into a huge size_t in the cast, so this one comparison rejects both ends
// of the range.
bool ValidPadButton(GamepadButton b) {
    return static_cast<size_t>(b) < kGamepadButtonCount;
}
bool IsEnded(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// A channel is one thing that changes at most once a frame: all mouse events share one (so the
// pointer position stays in order with the buttons), each key and each finger has its own.
using Channel = std::pair<int, int64_t>;

// The first number keeps the kinds apart, so key 3 and finger 3 do not block each other. Stick and
// focus events share {0, 0}, which is never blocked: a stick value is applied at once, and Apply
// handles a focus loss before it looks at channels.
Channel ChannelOf(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::MouseButton:
        case InputEvent::Type::PointerMove:
            return {1, 0};
        case InputEvent::Type::Key:
            return {2, static_cast<int64_t>(e.key)};
        case InputEvent::Type::Touch:
            return {3, e.fingerId};
        case InputEvent::Type::GamepadButton:
            return {4, static_cast<int64_t>(e.gamepadButton)};
        case InputEvent::Type::GamepadAxis:
        case InputEvent::Type::FocusLost:
            return {0, 0};
        case InputEvent::Type::Action:
            return {5, static_cast<int64_t>(e.action)};
    }
    return {0, 0};
}

// Applies the events of one frame; events that would give a second change to a channel wait.
class FrameApplier {
public:
    explicit FrameApplier(State& s) : _s(s) {}

    // Events must come in arrival order. A handler returns true when the event is used up, even if
    // it changed nothing, and false when it has to wait for a later frame.
    void Apply(const InputEvent& e) {
        if (e.type == InputEvent::Type::FocusLost) {
            ApplyFocusLost(e);
            return;
        }
        const Channel channel = ChannelOf(e);
        // Once one event of a channel waits, the later ones must wait too, or they would overtake
        // it. Press, release, press of one key in a single batch gives the press in this frame,
        // the release in the next and the second press in the one after.
        if (_blocked.count(channel)) {
            _deferred.push_back(e);
            return;
        }
        bool applied = true;
        switch (e.type) {
            case InputEvent::Type::MouseButton:
                applied = ApplyMouseButton(e);
                break;
            case InputEvent::Type::PointerMove:
                _s.mousePosition = e.position;
                break;
            case InputEvent::Type::Key:
                applied = ApplyKey(e);
                break;
            case InputEvent::Type::Touch:
                applied = ApplyTouch(e);
                break;
            case InputEvent::Type::Action:
                applied = ApplyAction(e);
                break;
            case InputEvent::Type::GamepadButton:
                applied = ApplyPadButton(e);
                break;
            // A NaN would pass through std::clamp unchanged, so a value that is not finite is
            // stored as 0.
            case InputEvent::Type::GamepadAxis:
                // A stick is a level, not an edge: the latest value is the one that counts.
                if (static_cast<size_t>(e.gamepadAxis) < kGamepadAxisCount)
                    _s.padAxes[static_cast<size_t>(e.gamepadAxis)] =
                        std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
                break;
            case InputEvent::Type::FocusLost:
                break;
        }
        if (!applied) {
            _blocked.insert(channel);
            _deferred.push_back(e);
        }
    }

    // Leaves the list moved from, so call it after the last Apply.
    std::vector<InputEvent> TakeDeferred() { return std::move(_deferred); }

private:
    State& _s;
    // Lives as long as the applier, which is one Advance, so a blocked channel is open again in
    // the next frame.
    std::set<Channel> _blocked;
    std::vector<InputEvent> _deferred;

    // False when the button already changed this frame.
    bool ApplyMouseButton(const InputEvent& e) {
        // An invalid button counts as used up; returning false would put it back in the queue
        // frame after frame.
        if (!ValidButton(e.button))
            return true;
        const auto b = static_cast<size_t>(e.button);
        if (e.down == _s.mouseHeld[b]) {  // repeated press or stray release: nothing changes
            _s.mousePosition = e.position;
            return true;
        }
        // Tested before the position is written, so the pointer does not jump to a click that is
        // still waiting.
        if (_s.mouseDown[b] || _s.mouseUp[b])
            return false;
        _s.mousePosition = e.position;
        _s.mouseHeld[b] = e.down;
        (e.down ? _s.mouseDown : _s.mouseUp)[b] = true;
        return true;
    }

    bool ApplyKey(const InputEvent& e) {
        if (!ValidKey(e.key))
            return true;
        const size_t k = KeyIndex(e.key);
        // Comes before the edge test, so an auto-repeat in the frame of the press is dropped and
        // does not block the key's channel.
        if (e.down == _s.keyHeld[k])
            return true;  // auto-repeat or stray release
        if (_s.keyDown[k] || _s.keyUp[k])
            return false;
        _s.keyHeld[k] = e.down;
        (e.down ? _s.keyDown : _s.keyUp)[k] = true;
        return true;
    }

    // False when the action was already raised this frame: a second raise counts next frame.
    bool ApplyAction(const InputEvent& e) {
        const auto a = static_cast<size_t>(e.action);
        if (a >= _s.actionDown.size())
            return true;
        if (_s.actionDown[a])
            return false;
        _s.actionDown[a] = true;
        return true;
    }

    bool ApplyPadButton(const InputEvent& e) {
        if (!ValidPadButton(e.gamepadButton))
            return true;
        const auto b = static_cast<size_t>(e.gamepadButton);
        if (e.down == _s.padHeld[b])
            return true;
        if (_s.padDown[b] || _s.padUp[b])
            return false;
        _s.padHeld[b] = e.down;
        (e.down ? _s.padDown : _s.padUp)[b] = true;
        return true;
    }

    // Also finds a touch that ended this frame. The pointer goes stale once a touch is added to
    // the list.
    Touch* FindTouch(FingerId fingerId) {
        for (Touch& t : _s.touches)
            if (t.fingerId == fingerId)
                return &t;
        return nullptr;
    }

    // An event waits in two cases: a finger coming down again in the frame it lifted, and a finger
    // lifting in the frame it came down.
    bool ApplyTouch(const InputEvent& e) {
        Touch* t = FindTouch(e.fingerId);
        switch (e.phase) {
            case TouchPhase::Began: {
                // A refusal left from an earlier press would make the Ended case swallow the lift
                // of this one.
                _s.ignoredFingers.erase(e.fingerId);
                if (t) {
                    if (IsEnded(t->phase))
                        return false;           // lifted this frame: begin again next
                    MoveTouch(*t, e.position);  // already down: only a move
                    return true;
                }
                // A finger that lifted this frame does not count, so with multi-touch off a new
                // finger can take over in the same frame.
                const bool anotherDown =
                    std::any_of(_s.touches.begin(), _s.touches.end(),
                                [](const Touch& o) { return !IsEnded(o.phase); });
                if (!_s.multiTouch && anotherDown) {
                    _s.ignoredFingers.insert(e.fingerId);
                    return true;
                }
                _s.touches.push_back(
                    Touch{e.fingerId, e.position, Vector2(0.0f), TouchPhase::Began});
                // The role is handed out only when a finger goes down. If the primary finger lifts
                // while a second one stays, the second does not take over the mouse; the next
                // finger to land does.
                if (_s.simulateMouse && !_s.hasPrimary) {
                    _s.hasPrimary = true;
                    _s.primaryFinger = e.fingerId;
                    _s.mousePosition = e.position;
                    // A real mouse may already hold button 0, and then there is no new press to
                    // report.
                    if (!_s.mouseHeld[0]) {
                        _s.mouseHeld[0] = true;
                        _s.mouseDown[0] = true;
                    }
                }
                return true;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (!t || IsEnded(t->phase))
                    return true;  // ignored finger or stray move
                MoveTouch(*t, e.position);
                return true;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // The erase must stay first: it has to run for a refused finger, whose lift is
                // then used up without touching the list.
                if (_s.ignoredFingers.erase(e.fingerId) || !t || IsEnded(t->phase))
                    return true;
                if (t->phase == TouchPhase::Began)
                    return false;  // let the press be seen alone
                // Adds to the moves already made this frame: from x 10 to 14 and then lifting at
                // 20 gives 4 + 6 = 10.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = e.phase;
                if (_s.hasPrimary && e.fingerId == _s.primaryFinger) {
                    _s.hasPrimary = false;
                    _s.mousePosition = e.position;
                    // The button may already be up through a mouse event or a focus loss, and then
                    // no second release is reported.
                    if (_s.mouseHeld[0]) {
                        _s.mouseHeld[0] = false;
                        _s.mouseUp[0] = true;
                    }
                }
                return true;
        }
        return true;
    }

    // A touch that began this frame keeps its phase and a zero delta and only takes the new
    // position, so the next frame's delta is measured from there. Several moves in one frame add
    // up: 10 to 14 and back to 10 leaves a delta of 0 with phase Moved.
    void MoveTouch(Touch& t, Vector2 position) {
        if (t.phase != TouchPhase::Began && position != t.position) {
            t.deltaPosition += position - t.position;
            t.phase = TouchPhase::Moved;
        }
        t.position = position;
        if (_s.hasPrimary && t.fingerId == _s.primaryFinger)
            _s.mousePosition = position;
    }

    // Releases everything held now; when some change is still waiting for a later frame, the
    // focus loss waits with it so that what those changes press is released too.
    void ApplyFocusLost(const InputEvent& e) {
        // The releases go through Apply like fed events, so they raise the up edges, and one whose
        // press came this frame is deferred.
        for (int b = 0; b < kButtons; ++b)
            if (_s.mouseHeld[static_cast<size_t>(b)])
                Apply(InputEvent::MouseButton(b, false, _s.mousePosition));
        for (size_t k = 1; k < kKeyCodeCount; ++k)
            if (_s.keyHeld[k])
                Apply(InputEvent::KeyEvent(static_cast<KeyCode>(k), false));
        for (size_t b = 0; b < kGamepadButtonCount; ++b)
            if (_s.padHeld[b])
                Apply(InputEvent::GamepadButtonEvent(static_cast<GamepadButton>(b), false));
        // Sticks have no edges to keep apart, so they are centred at once even if some releases
        // have to wait.
        _s.padAxes.fill(0.0f);
        // Works on a copy because Apply changes the live touches during the loop.
        const std::vector<Touch> touches = _s.touches;
        for (const Touch& t : touches)
            if (!IsEnded(t.phase))
                Apply(InputEvent::TouchEvent(t.fingerId, TouchPhase::Canceled, t.position));
        _s.ignoredFingers.clear();
        // For a key pressed and the focus lost in one batch, the next frame gets the release and
        // then this event again; by then nothing is held, and it is not queued a third time unless
        // something else still waits.
        if (!_deferred.empty())
            _deferred.push_back(e);
    }
};

}  // namespace

// ---- Reading ---------------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) {
    // The range check runs first, so a bad number never reaches the array index.
    return ValidButton(button) && S().mouseDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().mouseHeld[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().mouseUp[static_cast<size_t>(button)];
}
Vector3 Input::mousePosition() {
    return Vector3(S().mousePosition, 0.0f);
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

// The reference points into the live list; copy the touch to keep it past the next Advance. An
// index out of range asserts in debug builds and otherwise yields a default Touch.
const Touch& Input::GetTouch(int index) {
    static const Touch kNone{};
    const auto& touches = S().touches;
    assert(index >= 0 && index < static_cast<int>(touches.size()) && "GetTouch index out of range");
    if (index < 0 || index >= static_cast<int>(touches.size()))
        return kNone;
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return S().touches;
}

bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && S().keyDown[KeyIndex(key)];
}
bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().keyHeld[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && S().keyUp[KeyIndex(key)];
}

// Looks at keys and mouse buttons, not at the controller. A finger counts through the mouse button
// it drives.
bool Input::anyKey() {
    const auto& s = S();
    return std::find(s.keyHeld.begin(), s.keyHeld.end(), true) != s.keyHeld.end() ||
           std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}
bool Input::anyKeyDown() {
    const auto& s = S();
    return std::find(s.keyDown.begin(), s.keyDown.end(), true) != s.keyDown.end() ||
           std::find(s.mouseDown.begin(), s.mouseDown.end(), true) != s.mouseDown.end();
}

bool Input::GetGamepadButtonDown(GamepadButton button) {
    return ValidPadButton(button) && S().padDown[static_cast<size_t>(button)];
}
bool Input::GetGamepadButton(GamepadButton button) {
    return ValidPadButton(button) && S().padHeld[static_cast<size_t>(button)];
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    return ValidPadButton(button) && S().padUp[static_cast<size_t>(button)];
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    if (static_cast<size_t>(axis) >= kGamepadAxisCount)
        return 0.0f;
    const float v = S().padAxes[static_cast<size_t>(axis)];
    // Rescales what lies beyond the dead zone to 0..1 and then restores the sign: -0.6 gives (0.6
    // - 0.2) / 0.8 = 0.5, returned as -0.5, while 0.1 gives a negative result and reads 0.
    const float out = (std::fabs(v) - kGamepadDeadZone) / (1.0f - kGamepadDeadZone);
    return out <= 0.0f ? 0.0f : std::copysign(std::min(out, 1.0f), v);
}

// Keys and controller buttons are checked here, when asked, against this frame's edges; actionDown
// holds just what came in as action events.
bool Input::GetActionDown(InputAction action) {
    const auto a = static_cast<size_t>(action);
    if (a >= S().actionDown.size())
        return false;
    switch (action) {
        case InputAction::Pause:
            if (GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::P) ||
                GetGamepadButtonDown(GamepadButton::Start))
                return true;
            break;
        case InputAction::Submit:
            if (GetKeyDown(KeyCode::Return) || GetKeyDown(KeyCode::Space) ||
                GetGamepadButtonDown(GamepadButton::South))
                return true;
            break;
        case InputAction::Count:
            break;
    }
    return S().actionDown[a];
}

float Input::GetAxis(std::string_view name) {
    auto& s = S();
    const bool horizontal = name == "Horizontal";
    const bool vertical = name == "Vertical";
    // Read before the name is checked, so a virtual axis can have a name of its own beyond the two
    // built-in ones.
    const float virtualValue = GetVirtualAxis(name);
    if (virtualValue != 0.0f)
        return virtualValue;
    if (horizontal || vertical) {
        const float stick = GetGamepadAxis(horizontal ? GamepadAxis::LeftX : GamepadAxis::LeftY);
        if (stick != 0.0f)
            return stick;
    }
    // Opposite keys held together cancel out: 1 - 1 = 0.
    auto held = [&](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b); };
    if (horizontal)
        return (held(KeyCode::RightArrow, KeyCode::D) ? 1.0f : 0.0f) -
               (held(KeyCode::LeftArrow, KeyCode::A) ? 1.0f : 0.0f);
    if (vertical)
        return (held(KeyCode::UpArrow, KeyCode::W) ? 1.0f : 0.0f) -
               (held(KeyCode::DownArrow, KeyCode::S) ? 1.0f : 0.0f);
    // A name set once through SetVirtualAxis counts as defined even at 0. The insert succeeds the
    // first time only, which limits the error to one per name.
    if (s.virtualAxes.find(name) == s.virtualAxes.end() &&
        s.unknownAxesLogged.insert(std::string(name)).second)
        Log::Error("Input axis \"{}\" is not defined; it reads 0.", name);
    return 0.0f;
}

void Input::SetVirtualAxis(std::string_view name, float value) {
    auto& axes = S().virtualAxes;
    // Infinity and NaN become 0, which hands the axis back to the stick and the keys.
    const float clamped = std::isfinite(value) ? glm::clamp(value, -1.0f, 1.0f) : 0.0f;
    if (auto it = axes.find(name); it != axes.end())
        it->second = clamped;
    else
        axes.emplace(std::string(name), clamped);
}

float Input::GetVirtualAxis(std::string_view name) {
    const auto& axes = S().virtualAxes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

bool Input::multiTouchEnabled() {
    return S().multiTouch;
}
// Affects fingers that go down from now on; those already tracked stay tracked.
void Input::SetMultiTouchEnabled(bool enabled) {
    S().multiTouch = enabled;
}
bool Input::simulateMouseWithTouches() {
    return S().simulateMouse;
}
// Turning this off does not cut off a finger that already drives the mouse: it keeps moving the
// pointer and releases button 0 when it lifts.
void Input::SetSimulateMouseWithTouches(bool on) {
    S().simulateMouse = on;
}

// ---- Feeding ---------------------------------------------------------------------------------

void Input::OnMouseButton(int button, bool down, Vector2 position) {
    Feed(InputEvent::MouseButton(button, down, position));
}
void Input::OnPointerMove(Vector2 position) {
    Feed(InputEvent::PointerMove(position));
}
void Input::OnTouch(FingerId fingerId, TouchPhase phase, Vector2 position) {
    Feed(InputEvent::TouchEvent(fingerId, phase, position));
}
void Input::OnKey(KeyCode key, bool down) {
    Feed(InputEvent::KeyEvent(key, down));
}
void Input::OnFocusLost() {
    Feed(InputEvent::FocusLost());
}
void Input::RaiseAction(InputAction action) {
    Feed(InputEvent::ActionEvent(action));
}
void Input::OnGamepadButton(GamepadButton button, bool down) {
    Feed(InputEvent::GamepadButtonEvent(button, down));
}
void Input::OnGamepadAxis(GamepadAxis axis, float value) {
    Feed(InputEvent::GamepadAxisEvent(axis, value));
}
// Nothing is checked here; invalid buttons, keys and axes are dropped when Advance applies them.
void Input::Feed(const InputEvent& event) {
    S().queue.push_back(event);
}

// ---- Stepping --------------------------------------------------------------------------------

void Input::Advance() {
    State& s = S();
    // The edges must be cleared before any event is applied, or last frame's changes would hold
    // back this frame's.
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.actionDown.fill(false);
    s.padDown.fill(false);
    s.padUp.fill(false);
    // Has to run before the loop below, which would otherwise turn ended touches into Stationary
    // ones.
    std::erase_if(s.touches, [](const Touch& t) { return IsEnded(t.phase); });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }

    std::vector<InputEvent> events = std::move(s.queue);
    s.queue.clear();
    FrameApplier applier(s);
    for (const InputEvent& e : events)
        applier.Apply(e);
    // Deferred events become the start of the new queue, ahead of whatever is fed later, so
    // arrival order holds within each channel.
    s.queue = applier.TakeDeferred();
}

// Held keys and buttons vanish without an up edge, and references obtained from touches or
// GetTouch are no longer valid.
void Input::Reset() {
    S() = State{};
}

size_t Input::pendingEventCount() {
    return S().queue.size();
}

}  // namespace engine
