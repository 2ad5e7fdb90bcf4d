// A number shown on the text of its object after a fixed prefix ("x3"), popping when it changes.
// Writes the text only when the number really changes.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Text;
}

namespace ui {

class UICounter : public engine::Component {
public:
    std::string Prefix;

    void Awake() override;

    // Shows Prefix + nb, with a pop when withAnim; nothing happens when nb is already shown.
    void SetCounter(int nb, bool withAnim);

    int counter() const { return _counter; }

private:
    // -1 so that a fresh counter writes its first value, 0 included.
    int _counter = -1;
    engine::Text* _text = nullptr;
    // The last pop, finished before the next so that quick changes cannot leave the counter
    // at a mid-pop size.
    engine::Sequence _bump;
};

}  // namespace ui
