// Empties a list of scene components after destroying the object behind each element.
// Destroys in list order and never leaves destroyed elements in the list.
#pragma once

#include <utility>

namespace utils {

class ListUtils {
public:
    // `destroy` receives each element from first to last (the scene's deferred Destroy of the
    // element's object); then the list is cleared.
    template <class List, class Destroy>
    static void ClearAndDestroy(List& list, Destroy&& destroy) {
        for (auto& element : list)
            destroy(element);
        list.clear();
    }
};

}  // namespace utils
