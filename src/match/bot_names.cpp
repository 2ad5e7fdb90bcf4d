/*
 * Cuts one comma-separated text into names and returns one by random draw or by index. Both
 * lookups split the text afresh, so nothing is cached.
 */
#include "match/bot_names.h"

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace match {

const char* const BotNames::LIST_NAME =
#include "match/bot_names_list.inc"
    ;

std::vector<std::string> BotNames::Split() {
    std::vector<std::string> out;
    std::string current;
    for (const char* p = LIST_NAME; *p; ++p) {
        if (*p == ',') {
            out.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is emptied before reuse.
            current.clear();
        } else {
            current += *p;
        }
    }
    // The last name has no comma after it; this also keeps the result from being empty.
    out.push_back(std::move(current));
    return out;
}

std::string BotNames::GetRandomName() {
    const std::vector<std::string> names = Split();
    return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

std::string BotNames::GetName(int index) {
    const std::vector<std::string> names = Split();
    if (index < 0 || index >= static_cast<int>(names.size())) {
        engine::Log::Error("bot name index {} is outside 0..{}", index, names.size() - 1);
        return "";
    }
    return names[static_cast<size_t>(index)];
}

}  // namespace match
