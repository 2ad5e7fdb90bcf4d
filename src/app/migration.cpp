/*
 * Awake acts only while the old key exists; deleting it makes later calls return early.
 */
#include "app/migration.h"

#include "engine/data/settings_store.h"

namespace app {

void Migration::Awake() {
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    if (!store.HasKey("first_launch"))
        return;
    store.SetInt("Brantlemoor_AppLaunchCount", 2);
    store.DeleteKey("first_launch");
}

}  // namespace app
