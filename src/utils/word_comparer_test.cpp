#include "utils/word_comparer_test.h"

#include "utils/jaro_winkler_distance.h"
#include "utils/string_utils.h"

namespace utils {

void WordComparerTest::CALLBACK_EVENT_OnWordEdit() {
    resultText =
        StringUtils::FormatTwoDecimals(JaroWinklerDistance::Proximity(input1, input2) * 100.0) +
        "%";
}

}  // namespace utils
