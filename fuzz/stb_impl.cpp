// The stb font implementation the fuzz targets rasterise with (see CMakeLists.txt). Pictures are
// decoded by the engine's own copy of the image decoder, compiled with the rest of the engine.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
