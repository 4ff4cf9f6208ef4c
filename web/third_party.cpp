// Debian ships tinygltf and stb as compiled libraries for the native build only; the browser
// build compiles their single-header implementations here, once. tinygltf brings stb_image and
// stb_image_write along.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <stb_truetype.h>
#include <tiny_gltf.h>
