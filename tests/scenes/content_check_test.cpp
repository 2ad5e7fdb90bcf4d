/*
 * Checks the test for body models and character templates that lack the points hair hangs from. A
 * sound set gives an empty message; otherwise one line must name the source file or template, the
 * model with its index, and the missing field. The faulty prefabs are built here, each lacking one
 * thing.
 */
#include <gtest/gtest.h>

#include "contestants/character_model.h"
#include "engine/core/scene.h"
#include "scenes/main_scene.h"
#include "scenes/prefabs.h"

namespace scenes {
namespace {

// A bare body model with the hair points asked for (or no CharacterModel at all).
engine::Prefab Model(const std::string& name, bool component, bool attach, bool start) {
    // Captures by value, because the prefab runs this function when it is instantiated, after
    // Model() has returned and its parameters are gone.
    return engine::Prefab(name, [=](engine::GameObject& root) {
        if (!component)
            return;
        auto& model = root.AddComponent<contestants::CharacterModel>();
        engine::Scene& scene = root.scene();
        // A point not asked for keeps the reference as the component made it, which is what the
        // check has to notice.
        if (attach)
            model.references.HairAttachPoint =
                &scene.CreateGameObject("HairAttachPoint", &root.transform()).transform();
        if (start)
            model.references.HairStartPoint =
                &scene.CreateGameObject("HairStartPoint", &root.transform()).transform();
    });
}

TEST(ContentCheck, TheShippedContentAndTheGamesModelsHangTheirHair) {
    EXPECT_EQ(CheckContent(), "");
    EXPECT_EQ(
        CheckHairPoints(CharacterTemplate(),
                        {BodyModel("Round"), BodyModel("Tall"), BodyModel("Squat")}, "skins.json"),
        "");
}

TEST(ContentCheck, AModelOrTemplateWithoutHairPointsNamesItAndTheField) {
    const engine::Prefab sound = Model("Sound", true, true, true);
    // A template with a CharacterModel of its own, which the hair would find before the model's.
    const engine::Prefab crested("Crested", [](engine::GameObject& root) {
        // The real template becomes a child, while the root gets a CharacterModel whose hair
        // points are never set.
        CharacterTemplate().Instantiate(&root.transform());
        root.AddComponent<contestants::CharacterModel>();
    });
    const struct {
        engine::Prefab characterTemplate;
        std::vector<engine::Prefab> models;
        // Every one of these must occur in the message. "Crownless" comes second in its list,
        // after a sound model, so its index has to read 1.
        std::vector<const char*> mentions;
    } cases[] = {
        {CharacterTemplate(),
         {Model("Bald", true, false, true)},
         {"skins.json", "models[0] \"Bald\"", "HairAttachPoint"}},
        {CharacterTemplate(),
         {sound, Model("Crownless", true, true, false)},
         {"skins.json", "models[1] \"Crownless\"", "HairStartPoint"}},
        {CharacterTemplate(),
         {Model("Bare", false, false, false)},
         {"skins.json", "models[0] \"Bare\"", "no CharacterModel", "HairAttachPoint"}},
        {crested, {sound}, {"character template \"Crested\"", "HairAttachPoint"}},
    };
    for (const auto& c : cases) {
        const std::string error = CheckHairPoints(c.characterTemplate, c.models, "skins.json");
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        for (const char* mention : c.mentions)
            EXPECT_NE(error.find(mention), std::string::npos) << error << " lacks " << mention;
    }
}

}  // namespace
}  // namespace scenes
