// Scene files: parsing, building every object and component the file names, resolving its
// references, and the first frames of the scene's components.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::register_types_once();
    static const fuzz::ScratchAssets assets("scenes");
    assets.write("scenes/FuzzInput.json", data, size);
    engine::Engine eng(assets.config());
    if (eng.load_scene_now("FuzzInput"))
        for (int i = 0; i < fuzz::frames_after_load; ++i) eng.frame(fuzz::frame_seconds);
    return 0;
}
