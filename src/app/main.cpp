#include "engine/core/log.h"

int main() {
    engine::Log::Info("tangle-arena");
    return 0;
}
