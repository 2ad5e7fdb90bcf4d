// Demonstration of the word similarity: shows how alike two typed words are as a percentage.
// Holds the texts of its two input fields and its label; never edits the inputs.
#pragma once

#include <string>

namespace utils {

class WordComparerTest {
public:
    // Texts of the two input fields and of the result label (the scene's widgets bind to these).
    std::string input1;
    std::string input2;
    std::string resultText;

    // Bound to edits of either input: resultText becomes the similarity as "96.11%".
    void CALLBACK_EVENT_OnWordEdit();
};

}  // namespace utils
