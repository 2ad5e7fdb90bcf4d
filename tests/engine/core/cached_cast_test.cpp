#include "engine/core/cached_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Base {
    virtual ~Base() = default;
    int base = 0;
};
struct Middle : Base {
    int middle = 1;
};
struct Leaf final : Middle {
    int leaf = 2;
};
// A second base in front, so that the Base part and the Mixin part lie at different addresses:
// a cached answer must carry the offset, not only "yes".
struct Mixin {
    virtual ~Mixin() = default;
    double mixin = 3.0;
};
struct Mixed final : Mixin, Base {};

// More dynamic types than the kept answers have places, so answers are replaced while asked.
template <int N>
struct Many final : Middle {};

template <int... N>
void AddMany(std::vector<std::unique_ptr<Base>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Many<N>>()), ...);
}

std::vector<std::unique_ptr<Base>> Objects() {
    std::vector<std::unique_ptr<Base>> out;
    out.push_back(std::make_unique<Base>());
    out.push_back(std::make_unique<Middle>());
    out.push_back(std::make_unique<Leaf>());
    out.push_back(std::make_unique<Mixed>());
    AddMany(out, std::make_integer_sequence<int, 100>{});
    return out;
}

// Every answer, asked many times in turns that overflow the table, is the runtime cast's.
template <class T>
void CheckAgainstDynamicCast(const std::vector<std::unique_ptr<Base>>& objects) {
    for (int round = 0; round < 3; ++round) {
        for (const auto& o : objects) {
            Base* p = o.get();
            EXPECT_EQ(CachedCast<T>(p), dynamic_cast<T*>(p)) << typeid(*p).name();
            const Base* c = p;
            EXPECT_EQ(CachedCast<const T>(c), dynamic_cast<const T*>(c));
        }
    }
}

TEST(CachedCastTest, AnswersAsTheRuntimeCastForEveryTypeAndOffset) {
    const auto objects = Objects();
    CheckAgainstDynamicCast<Middle>(objects);
    CheckAgainstDynamicCast<Leaf>(objects);
    CheckAgainstDynamicCast<Mixin>(objects);
    CheckAgainstDynamicCast<Mixed>(objects);
    CheckAgainstDynamicCast<Many<7>>(objects);
    // The offset is real here, and kept per type: the cross cast lands on the Mixin part.
    Mixed m;
    Base* asBase = &m;
    ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(static_cast<Mixin*>(&m)));
    EXPECT_EQ(CachedCast<Mixin>(asBase), static_cast<Mixin*>(&m));
    EXPECT_EQ(CachedCast<Mixin>(asBase)->mixin, 3.0);
    EXPECT_EQ(CachedCast<Middle>(static_cast<Base*>(nullptr)), nullptr);
    EXPECT_EQ(CachedCast<Base>(static_cast<Middle*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace engine
