// The PNG decoder of the engine's textures. The desktop links Debian's libstb for it; the
// browser build has no such library, so the header's implementation is compiled here.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
