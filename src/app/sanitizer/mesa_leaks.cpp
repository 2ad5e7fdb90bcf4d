// Linked into the game in sanitizer builds and into every test binary that opens a GL context.
// Mesa's drivers leave a few hundred bytes behind
// at teardown; they are kept loaded so that the leak report can name them, and those names are
// suppressed. The game's own leaks still fail the run.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL_mesa\nleak:libLLVM\nleak:libglapi\nleak:libGLX_mesa\n";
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
