/*
 * Turns the bots' JSON text into a catalogue of profiles and difficulties, and keeps track of
 * which difficulty is in force. Parsing goes through the profiles first and the difficulties
 * second, because each difficulty's bot list is checked against the profiles already read; the
 * first problem ends it with a message. The lookups then work on the filled catalogue by name. The
 * choice of difficulty is separate state: an override held in memory hides the name kept in the
 * settings store.
 */
#include "match/bot_profiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"
#include "engine/data/settings_store.h"

namespace match {
namespace {

// Ties a JSON key to the float it fills, so ReadProfile needs no branch per number: a new numeric
// field takes a member and a row in the table.
struct NumberField {
    const char* name;
    float BotProfile::*member;
    double lo, hi;
};

// Ranges keep a typo from making a bot blind, frozen or endlessly sweeping the whole arena.
const NumberField kNumberFields[] = {
    {"LookAhead", &BotProfile::LookAhead, 0.5, 40.0},
    {"Swerve", &BotProfile::Swerve, 0.5, 40.0},
    {"ReactionMin", &BotProfile::ReactionMin, 0.02, 5.0},
    {"ReactionMax", &BotProfile::ReactionMax, 0.02, 5.0},
    {"Appetite", &BotProfile::Appetite, 0.0, 1.0},
    {"HuntRadius", &BotProfile::HuntRadius, 0.0, 200.0},
    {"HuntLead", &BotProfile::HuntLead, 0.0, 40.0},
    {"HuntGiveUp", &BotProfile::HuntGiveUp, 0.0, 1e9},
    {"KeepAway", &BotProfile::KeepAway, 0.0, 100.0},
    {"HomeTime", &BotProfile::HomeTime, 0.0, 60.0},
};
constexpr size_t kMaxProfiles = 32;

// A name from the file, quoted with its control characters escaped: a message stays one line.
std::string Quote(const std::string& name) {
    // The replace handler substitutes bytes that are not valid UTF-8, where the default handler
    // would throw while an error message is being built.
    return nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
constexpr size_t kMaxDealt = 16;

// Returns an empty string on success, else the message for the first bad field. On failure `out`
// may be half filled, so the caller must drop it.
std::string ReadProfile(const std::string& source, const std::string& name,
                        const nlohmann::json& fields, BotProfile& out) {
    // Starting from the defaults is what makes each field optional: a key that is absent keeps its
    // default, such as -1 for ReactionMin.
    out = BotProfile{};
    out.Name = name;
    if (!fields.is_object())
        return fmt::format("{}: Profiles.{} must be an object", source, Quote(name));
    for (const auto& [key, value] : fields.items()) {
        const std::string where = fmt::format("Profiles.{}.{}", Quote(name), Quote(key));
        if (key == "HuntWithScissorsOnly") {
            if (!value.is_boolean())
                return fmt::format("{}: {} must be true or false", source, where);
            out.HuntWithScissorsOnly = value.get<bool>();
            continue;
        }
        // The init-capture is there because C++17 does not let a lambda capture a structured
        // binding by its own name.
        const auto f = std::find_if(std::begin(kNumberFields), std::end(kNumberFields),
                                    [&k = key](const NumberField& n) { return k == n.name; });
        if (f == std::end(kNumberFields))
            return fmt::format("{}: unknown field {}", source, where);
        if (!value.is_number())
            return fmt::format("{}: {} must be a number", source, where);
        // Narrowed first, so the check sees the value that will be stored: 40.0000001 for
        // LookAhead rounds to 40 as a float and passes.
        const float v = static_cast<float>(value.get<double>());
        if (!std::isfinite(v) || v < f->lo || v > f->hi)
            return fmt::format("{}: {} = {} is outside {} to {}", source, where,
                               value.get<double>(), f->lo, f->hi);
        out.*(f->member) = v;
    }
    // The table admits no negative reaction time, so a negative one here means the key was left
    // out. With only ReactionMax = 0.5 given, ReactionMin stays -1 and the pair is refused; the
    // order check below would let it through.
    if ((out.ReactionMin < 0.0f) != (out.ReactionMax < 0.0f))
        return fmt::format("{}: Profiles.{}: give both ReactionMin and ReactionMax or neither",
                           source, Quote(name));
    if (out.ReactionMin > out.ReactionMax)
        return fmt::format("{}: Profiles.{}: ReactionMin {} is above ReactionMax {}", source,
                           Quote(name), out.ReactionMin, out.ReactionMax);
    return "";
}

// Empty means no override. It lives only as long as the process and is not written to the settings
// store.
std::string g_override;

}  // namespace

// The match is exact, case included: "easy" is not a difficulty.
bool IsDifficulty(const std::string& name) {
    const auto& names = DifficultyNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string CurrentDifficulty() {
    if (!g_override.empty())
        return g_override;
    // The stored name is checked again on reading, since the store can hold text that
    // SetStoredDifficulty did not write. The override needs no such check because its setter
    // admits only known names.
    const std::string stored =
        engine::SettingsStore::Instance().GetString(kDifficultyKey, kDefaultDifficulty);
    return IsDifficulty(stored) ? stored : kDefaultDifficulty;
}

void SetStoredDifficulty(const std::string& name) {
    if (IsDifficulty(name))
        engine::SettingsStore::Instance().SetString(kDifficultyKey, name);
}

void SetDifficultyOverride(const std::string& name) {
    // An unknown name clears the override just as an empty one does, so g_override holds either
    // nothing or a known name.
    g_override = IsDifficulty(name) ? name : std::string();
}

void ChooseNextDifficulty() {
    const auto& names = DifficultyNames();
    // Steps from the difficulty in force, override included, not from the stored one. With an
    // override of "Hard", index 2, the next is (2 + 1) % 3 = 0, "Easy".
    const auto at = std::find(names.begin(), names.end(), CurrentDifficulty());
    const size_t next =
        at == names.end() ? 0 : (static_cast<size_t>(at - names.begin()) + 1) % names.size();
    // Without this, CurrentDifficulty would go on returning the override and the new choice would
    // have no effect.
    SetDifficultyOverride("");
    SetStoredDifficulty(names[next]);
}

// Name is not compared, nor are HuntLead, HuntGiveUp and HuntWithScissorsOnly, so setting those
// without a HuntRadius still counts as plain. Appetite must be negative, because 0 is a real
// setting.
bool BotProfile::IsPlain() const {
    const BotProfile plain;
    return LookAhead == plain.LookAhead && Swerve == plain.Swerve && ReactionMin < 0.0f &&
           ReactionMax < 0.0f && Appetite < 0.0f && !Hunts() && KeepAway <= 0.0f &&
           HomeTime <= 0.0f;
}

// The pointer leads into the Profiles vector: it is valid only while the catalogue lives and that
// vector is not changed.
const BotProfile* BotCatalogue::Profile(const std::string& name) const {
    for (const BotProfile& p : Profiles)
        if (p.Name == name)
            return &p;
    return nullptr;
}

const BotDifficulty* BotCatalogue::Difficulty(const std::string& name) const {
    for (const BotDifficulty& d : Difficulties)
        if (d.Name == name)
            return &d;
    return nullptr;
}

// Returns a copy, so the caller does not depend on the catalogue's lifetime. Ids below 1 are
// turned away because the subtraction below would go negative and become a huge unsigned index.
BotProfile BotCatalogue::ProfileFor(const std::string& difficulty, int playerID) const {
    const BotDifficulty* d = Difficulty(difficulty);
    if (!d || d->Bots.empty() || playerID < 1)
        return BotProfile{};
    // Ids start at 1 and wrap around the list: with three entries, bot 5 gets (5 - 1) % 3 = 1, the
    // second entry.
    const BotProfile* p = Profile(d->Bots[static_cast<size_t>(playerID - 1) % d->Bots.size()]);
    return p ? *p : BotProfile{};
}

float BotCatalogue::HeadStartFor(const std::string& difficulty) const {
    const BotDifficulty* d = Difficulty(difficulty);
    return d ? d->HeadStart : 1.0f;
}

// On error the catalogue may already hold what was read before the fault, so callers must test
// ok() before using it.
BotCatalogueResult ParseBotCatalogue(const std::string& text, const std::string& source) {
    BotCatalogueResult r;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.error = fmt::format("{}: not a JSON object", source);
        return r;
    }
    for (const auto& [key, value] : doc.items())
        if (key != "Profiles" && key != "Difficulties") {
            r.error = fmt::format("{}: unknown field {}", source, Quote(key));
            return r;
        }
    const auto profiles = doc.find("Profiles");
    if (profiles == doc.end() || !profiles->is_object() || profiles->empty() ||
        profiles->size() > kMaxProfiles) {
        r.error =
            fmt::format("{}: Profiles must be an object of 1 to {} profiles", source, kMaxProfiles);
        return r;
    }
    // nlohmann::json keeps object keys sorted, so Profiles ends up in name order, not in the order
    // of the file.
    for (const auto& [name, fields] : profiles->items()) {
        BotProfile p;
        if (std::string e = ReadProfile(source, name, fields, p); !e.empty()) {
            r.error = std::move(e);
            return r;
        }
        r.catalogue.Profiles.push_back(std::move(p));
    }
    const auto difficulties = doc.find("Difficulties");
    if (difficulties == doc.end() || !difficulties->is_object()) {
        r.error = fmt::format("{}: Difficulties must be an object", source);
        return r;
    }
    for (const auto& [name, d] : difficulties->items()) {
        const auto& names = DifficultyNames();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            r.error = fmt::format("{}: unknown difficulty Difficulties.{}", source, Quote(name));
            return r;
        }
        BotDifficulty out;
        out.Name = name;
        const auto bots = d.is_object() ? d.find("Bots") : d.end();
        // The order of these tests matters: `bots` may be dereferenced only once it is known to
        // have been found.
        if (!d.is_object() || bots == d.end() || !bots->is_array() || bots->empty() ||
            bots->size() > kMaxDealt) {
            r.error = fmt::format("{}: Difficulties.{}.Bots must list 1 to {} profiles", source,
                                  name, kMaxDealt);
            return r;
        }
        for (const auto& b : *bots) {
            // The same profile may be listed more than once to give it a larger share: a list of
            // A, A, B deals A to bots 1 and 2 and B to bot 3.
            if (!b.is_string() || !r.catalogue.Profile(b.get<std::string>())) {
                r.error = fmt::format(
                    "{}: Difficulties.{}.Bots names {}, which is no profile", source, name,
                    b.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                return r;
            }
            out.Bots.push_back(b.get<std::string>());
        }
        for (const auto& [key, value] : d.items()) {
            if (key == "Bots")
                continue;
            if (key != "HeadStart") {
                r.error =
                    fmt::format("{}: unknown field Difficulties.{}.{}", source, name, Quote(key));
                return r;
            }
            // The -1 only keeps get<double> from being called on a non-number, which would throw;
            // the type is tested again below.
            const double h = value.is_number() ? value.get<double>() : -1.0;
            if (!value.is_number() || !(h >= 0.0 && h <= 1.25)) {
                r.error = fmt::format(
                    "{}: Difficulties.{}.HeadStart = {} is outside 0 to 1.25", source, name,
                    value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                return r;
            }
            out.HeadStart = static_cast<float>(h);
        }
        r.catalogue.Difficulties.push_back(std::move(out));
    }
    // Unknown names were refused above, so once this passes the catalogue holds exactly the names
    // in DifficultyNames.
    for (const std::string& name : DifficultyNames())
        if (!r.catalogue.Difficulty(name)) {
            r.error = fmt::format("{}: Difficulties.{} is missing", source, name);
            return r;
        }
    return r;
}

// A read error is passed on as it came; otherwise the path serves as the source name in parse
// messages.
BotCatalogueResult LoadBotCatalogue(const std::string& path) {
    std::string text;
    if (std::string error = engine::ReadDataFile(path, text); !error.empty()) {
        BotCatalogueResult r;
        r.error = std::move(error);
        return r;
    }
    return ParseBotCatalogue(text, path);
}

}  // namespace match
