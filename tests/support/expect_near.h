// Vectors compared component by component within a tolerance that each test file names once:
//   constexpr testing_support::VectorNear ExpectNear{1e-4f};
//   ExpectNear(got, want);  ExpectNear(got, want, "what");  ExpectNear(got, want, 1e-2f);
// A failure prints both vectors whole.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace testing_support {

struct VectorNear {
    float eps;

    void operator()(const engine::Vector3& got, const engine::Vector3& want,
                    const char* what = "") const {
        Check(got, want, what, eps);
    }
    void operator()(const engine::Vector3& got, const engine::Vector3& want, float e) const {
        Check(got, want, "", e);
    }
    void operator()(engine::Vector2 got, engine::Vector2 want, const char* what = "") const {
        Check({got.x, got.y, 0.0f}, {want.x, want.y, 0.0f}, what, eps);
    }
    void operator()(engine::Vector2 got, engine::Vector2 want, float e) const {
        Check({got.x, got.y, 0.0f}, {want.x, want.y, 0.0f}, "", e);
    }
    void operator()(engine::Vector2 got, engine::Vector2 want, const char* what, float e) const {
        Check({got.x, got.y, 0.0f}, {want.x, want.y, 0.0f}, what, e);
    }

private:
    static void Check(const engine::Vector3& got, const engine::Vector3& want, const char* what,
                      float e) {
        const bool near = std::abs(got.x - want.x) <= e && std::abs(got.y - want.y) <= e &&
                          std::abs(got.z - want.z) <= e;
        EXPECT_TRUE(near) << what << (*what ? ": " : "") << "got (" << got.x << ", " << got.y
                          << ", " << got.z << "), want (" << want.x << ", " << want.y << ", "
                          << want.z << ") within " << e;
    }
};

}  // namespace testing_support
