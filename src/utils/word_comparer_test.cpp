/*
 * Scores the two field texts with Jaro-Winkler proximity and writes the score to the label as a
 * percentage.
 */
#include "utils/word_comparer_test.h"

#include <string>

#include "engine/ui/text.h"
#include "utils/jaro_winkler_distance.h"
#include "utils/string_utils.h"

namespace utils {

void WordComparerTest::CALLBACK_EVENT_OnWordEdit() {
    if (!resultText)
        return;
    const std::string a = input1 ? input1->text() : std::string();
    const std::string b = input2 ? input2->text() : std::string();
    // A proximity of 0.9611 becomes 96.11 and prints as "96.11%".
    resultText->SetText(
        StringUtils::FormatTwoDecimals(JaroWinklerDistance::Proximity(a, b) * 100.0) + "%");
}

}  // namespace utils
