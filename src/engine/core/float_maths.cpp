// The single-precision maths functions, computed in double precision and rounded once. The C
// libraries of the desktop and of the browser build compute their float versions differently (the
// desktop's even by processor), which made a seeded match part after a few thousand frames; their
// double versions round to the same float in all but vanishingly rare cases. Defining the float
// functions here takes them out of the C library for the whole program.
#include <cmath>

extern "C" {

float sinf(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float cosf(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
void sincosf(float x, float* s, float* c) {
    *s = static_cast<float>(std::sin(static_cast<double>(x)));
    *c = static_cast<float>(std::cos(static_cast<double>(x)));
}
float tanf(float x) {
    return static_cast<float>(std::tan(static_cast<double>(x)));
}
float asinf(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
float acosf(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
float atanf(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}
float atan2f(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float expf(float x) {
    return static_cast<float>(std::exp(static_cast<double>(x)));
}
float exp2f(float x) {
    return static_cast<float>(std::exp2(static_cast<double>(x)));
}
float logf(float x) {
    return static_cast<float>(std::log(static_cast<double>(x)));
}
float log2f(float x) {
    return static_cast<float>(std::log2(static_cast<double>(x)));
}
float log10f(float x) {
    return static_cast<float>(std::log10(static_cast<double>(x)));
}
float powf(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
float hypotf(float x, float y) {
    return static_cast<float>(std::hypot(static_cast<double>(x), static_cast<double>(y)));
}

}  // extern "C"
