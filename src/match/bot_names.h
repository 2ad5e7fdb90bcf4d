// The bots' display names: one comma-separated list, drawn from at random.
// Read-only data; never allocates beyond the split it returns.
#pragma once

#include <string>
#include <vector>

namespace match {

class BotNames {
public:
    // Every name, separated by commas.
    static const char* const LIST_NAME;

    // A name drawn uniformly from the list (with the shared random generator).
    static std::string GetRandomName();
    // The entry at `index`; empty (and an error logged) when the index is outside the list.
    static std::string GetName(int index);
    // The list split at its commas.
    static std::vector<std::string> Split();
};

}  // namespace match
