/* The browser build has no stb library to link: the implementations the engine uses are compiled
   here (the desktop build links Debian's libstb instead). */
#define STB_IMAGE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_truetype.h>
