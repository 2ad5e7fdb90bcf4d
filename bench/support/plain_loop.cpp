/*
 * Makes one virtual Update call per object through the base pointer.
 */
#include "support/plain_loop.h"

namespace bench {

void CallAll(const std::vector<std::unique_ptr<PlainBase>>& objects) {
    for (const auto& o : objects)
        o->Update();
}

}  // namespace bench
