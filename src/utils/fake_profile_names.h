// Where fake profiles take their names: a list indexed 0-199 (women 0-99, men 100-199). The game
// plugs its bot-name list in at start-up; until then a plain numbered placeholder is used.
#pragma once

#include <functional>
#include <string>

namespace utils {

class FakeProfileNames {
public:
    using Source = std::function<std::string(int index)>;

    // The name at `index` of the list in use.
    static std::string GetName(int index);
    // Plugs in the list (the bot names); an empty source restores the placeholder.
    static void SetSource(Source source);
};

}  // namespace utils
