// Demonstration of the word similarity: a scene component that shows how alike the texts of two
// input fields are, as a percentage in its label. Never edits the inputs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace utils {

class WordComparerTest : public engine::Component {
public:
    // Wired in the scene: the two fields whose texts are compared, and the label for the result.
    engine::Ref<engine::Text> input1;
    engine::Ref<engine::Text> input2;
    engine::Ref<engine::Text> resultText;

    // Bound to edits of either input: the label becomes the similarity as "96.11%". A missing
    // input reads as empty; without a label nothing is shown.
    void CALLBACK_EVENT_OnWordEdit();

    // Shows the comparison of the words the scene starts with.
    void Start() override { CALLBACK_EVENT_OnWordEdit(); }
};

}  // namespace utils
