// Template files: loading, spawning a copy into a running world, and destroying it again.
#include "fuzz/fuzz_support.h"

#include "engine/scene/template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::register_types_once();
    // Static, so the links are made once per process; each write truncates the file, and the next
    // input replaces the last.
    static const fuzz::ScratchAssets assets("templates");
    assets.write("templates/FuzzInput.json", data, size);
    engine::Engine eng(assets.config());
    auto tmpl = eng.load_template("FuzzInput");
    // A template that does not load is an ordinary outcome for arbitrary bytes, so the input ends
    // here without a failure.
    if (!tmpl) return 0;
    engine::GameObject* copy = eng.spawn(*tmpl, engine::Vec3(0.0f, 1.0f, 0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!copy) return 0;
    for (int i = 0; i < fuzz::frames_after_load; ++i) eng.frame(fuzz::frame_seconds);
    const engine::ObjectHandle handle = copy->handle();
    if (engine::GameObject* still = handle.get()) eng.destroy(*still);
    // Steps the world once more after the destroy call, still within the same input.
    eng.frame(fuzz::frame_seconds);
    return 0;
}
