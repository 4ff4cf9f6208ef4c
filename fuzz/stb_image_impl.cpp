// The fuzz build compiles the PNG decoder in from its header instead of linking the system's
// copy: only then does the fuzzer's coverage reach into the decoder and the sanitizers watch its
// reads and writes.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
