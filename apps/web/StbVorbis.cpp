// The Ogg Vorbis decoder of the sound bank. The desktop links Debian's libstb for it; the browser
// build has no such library, so the same header's implementation is compiled here.
#include <stb/stb_vorbis.h>
