#include "desktop/window/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#define HAULER_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HAULER_LEAK_CHECK 1
#endif
#endif

#ifdef HAULER_LEAK_CHECK
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

// Read by LeakSanitizer at start-up: a leak is suppressed when a frame of its allocation lies in a
// library whose path holds this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace desktop {

void keep_gl_driver_loaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            // Mesa's drivers: NAME_dri.so, or one libgallium for them all in newer releases.
            if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    // Opened once more and never closed, with RTLD_NODELETE: the driver stays mapped after its
    // last user lets go of it.
    for (const auto& name : drivers) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace desktop

#else

namespace desktop {

void keep_gl_driver_loaded() {}

}  // namespace desktop

#endif
