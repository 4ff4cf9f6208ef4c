/*
 * Passes requests from the C++ side to the page's JavaScript object Module.hauler and brings the
 * answers back. The public functions are thin wrappers over EM_JS functions, whose bodies are
 * JavaScript. Text goes out as a char pointer that UTF8ToString decodes, and comes back as a
 * malloc'd copy that take() turns into a std::string; yes/no answers travel as 1 or 0. Nothing is
 * remembered here, so Module.hauler and its methods must exist before the first call.
 */
#include "web/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstdio>

namespace web::page {

namespace {

// The strings the page returns are malloc'd by it (allocateUTF8) and freed here.
std::string take(char* s) {
    // The copy has to be made before the free. A null pointer gives "", and free() accepts null.
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// clang-format off
EM_JS(char*, js_option, (const char* name), { return allocateUTF8(Module.hauler.option(UTF8ToString(name))); });
// The || "" turns an unset (undefined or null) reason into an empty string, so allocateUTF8 has a
// string to encode.
EM_JS(char*, js_storage_refused, (), { return allocateUTF8(Module.hauler.storageRefused || ""); });
EM_JS(void, js_sync_storage, (), { Module.hauler.syncStorage(); });
EM_JS(char*, js_storage_failure, (), { return allocateUTF8(Module.hauler.takeStorageFailure()); });
EM_JS(void, js_user_gesture, (), { Module.hauler.userGesture(); });
EM_JS(void, js_show_error, (const char* text), { Module.hauler.showError(UTF8ToString(text)); });
EM_JS(void, js_show_message, (const char* text), { Module.hauler.showMessage(UTF8ToString(text)); });
EM_JS(void, js_loaded, (), { Module.hauler.loaded(); });
EM_JS(void, js_first_frame_drawn, (), { Module.hauler.firstFrameDrawn(); });
EM_JS(void, js_log_line, (const char* text), { Module.hauler.logLine(UTF8ToString(text)); });
EM_JS(void, js_script_done, (int status, int passed, int failed), { Module.hauler.scriptDone(status, passed, failed); });
EM_JS(int, js_open_in_new_tab, (const char* url), { return Module.hauler.openInNewTab(UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, js_share_or_copy, (const char* text), { Module.hauler.shareOrCopy(UTF8ToString(text)); });
EM_JS(int, js_take_shared_through_sheet, (), { return Module.hauler.takeSharedThroughSheet() ? 1 : 0; });
EM_JS(int, js_take_share_fell_back, (), { return Module.hauler.takeShareFellBack() ? 1 : 0; });
EM_JS(void, js_announce, (const char* text), { Module.hauler.announce(UTF8ToString(text)); });
EM_JS(int, js_take_back_press, (), { return Module.hauler.takeBackPress() ? 1 : 0; });
// The return value says whether there is a reading, since 0 is itself a possible tilt; on null,
// *out is left untouched. HEAPF32 is indexed in four-byte floats, hence the shift: byte address
// 4096 is element 1024.
EM_JS(int, js_tilt, (float* out), {
  const t = Module.hauler.tilt();
  if (t === null) return 0;
  HEAPF32[out >> 2] = t;
  return 1;
});
// clang-format on

}  // namespace

std::string option(const std::string& name) { return take(js_option(name.c_str())); }
std::string storage_refused() { return take(js_storage_refused()); }
void sync_storage() { js_sync_storage(); }
std::string storage_failure() { return take(js_storage_failure()); }
void user_gesture() { js_user_gesture(); }
void show_error(const std::string& text) {
    // Written to stderr first, so the reason is logged whatever the page then does with it.
    std::fprintf(stderr, "hauler: %s\n", text.c_str());
    js_show_error(text.c_str());
}
void show_message(const std::string& text) { js_show_message(text.c_str()); }
void loaded() { js_loaded(); }
void first_frame_drawn() { js_first_frame_drawn(); }
void log_line(const std::string& line) { js_log_line(line.c_str()); }
void script_done(int status, int passed, int failed) { js_script_done(status, passed, failed); }
bool open_in_new_tab(const std::string& url) { return js_open_in_new_tab(url.c_str()) != 0; }
void share_or_copy(const std::string& text) { js_share_or_copy(text.c_str()); }
bool take_shared_through_sheet() { return js_take_shared_through_sheet() != 0; }
bool take_share_fell_back() { return js_take_share_fell_back() != 0; }
void announce(const std::string& text) { js_announce(text.c_str()); }
bool take_back_press() { return js_take_back_press() != 0; }

// Without a reading the tilt is cleared, so a value from an earlier frame does not go on steering.
void read_tilt(engine::Input& in) {
    float t = 0.0f;
    if (js_tilt(&t))
        in.tilt = t;
    else
        in.tilt.reset();
}

}  // namespace web::page
