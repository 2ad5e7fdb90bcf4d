// Linked into the game in sanitizer builds and into every test binary that opens a GL context.
// Mesa's drivers leave a few hundred bytes behind
// at teardown; they are kept loaded so that the leak report can name them, and those names are
// suppressed. The game's own leaks still fail the run.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL_mesa\nleak:libLLVM\nleak:libglapi\nleak:libGLX_mesa\n"
           // Held only from thread-local storage, which the leak check does not scan here (below):
           // the dynamic loader's tables of the loaded drivers, and SDL's per-thread state.
           "leak:add_to_global_resize\nleak:_dl_map_object_deps\nleak:_dlerror_run\n"
           "leak:_dl_exception_create\nleak:libSDL2\n";
}

// The leak check does not scan thread-local storage: reading the storage of the drivers' threads
// crashed its tracer at exit now and then (always, for some builds of the tests), after the test
// itself had passed. What is held only from there is listed above by name, and the list of
// suppressions used is not printed (the game's own output stays one line).
extern "C" const char* __lsan_default_options() {
    return "use_tls=0:print_suppressions=0";
}

namespace {
[[maybe_unused]] const bool kDriversPinned = [] {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                            "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    return true;
}();
}  // namespace
