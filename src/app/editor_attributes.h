// Field markers for the scene editor. They carry no data and change nothing while the game runs;
// they document which fields are shown read-only or hold a scene name.
#pragma once

namespace app {

struct ReadOnlyAttribute {};
struct SceneAttribute {};

}  // namespace app
