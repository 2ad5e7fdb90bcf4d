/*
 * Looks names up through one replaceable, process-wide source; while that is empty, an index such
 * as 7 yields "Player 7".
 */
#include "utils/fake_profile_names.h"

namespace utils {

namespace {
FakeProfileNames::Source& CurrentSource() {
    static FakeProfileNames::Source source;
    return source;
}
}  // namespace

std::string FakeProfileNames::GetName(int index) {
    if (const Source& source = CurrentSource())
        return source(index);
    return "Player " + std::to_string(index);
}

void FakeProfileNames::SetSource(Source source) {
    CurrentSource() = std::move(source);
}

}  // namespace utils
