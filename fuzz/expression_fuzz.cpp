// The expression evaluator on any text: a number, or ExpressionError naming the expression.
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "utils/math_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text = fuzz::Text(data, size);
    try {
        (void)utils::MathUtils::Evaluate(text);
    } catch (const utils::ExpressionError& e) {
        FUZZ_CHECK(e.Expression() == text);
    }
    return 0;
}
