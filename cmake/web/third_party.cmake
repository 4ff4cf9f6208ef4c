# The browser build's third-party libraries, under the same target names the native build gets
# from find_package and pkg-config, so the engine and game libraries are declared once.
# Compiled libraries come from cmake/web/build-libs (Debian's sources, built with emcmake);
# header-only ones are Debian's own headers, reached through a folder of links so that the rest
# of /usr/include (glibc's headers) never shadows Emscripten's.
set(HAULER_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where cmake/web/build-libs installed the browser build's libraries")
if(NOT EXISTS "${HAULER_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "The browser build's libraries are missing: run cmake/web/build-libs (scripts/web does)")
endif()

# The game catches exceptions (scene files, JSON); Emscripten ignores them unless asked. The
# experimental coroutine header is the only one this libc++ has (engine/compat/coroutine.h), and
# clang 14 takes a Routine that starts its successor for endless recursion.
# clang also asks to drop captures of constants that GCC wants kept.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Wno-infinite-recursion -Wno-unused-lambda-capture)
add_link_options(-fexceptions)

set(web_headers "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(entry glm nlohmann fmt stb tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${entry}" "${web_headers}/${entry}" SYMBOLIC)
endforeach()

function(hauler_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                        INTERFACE_LINK_LIBRARIES "${ARG_LIBS}" INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

set(lib "${HAULER_WEB_DEPS}/lib")
hauler_web_interface(PkgConfig::BULLET INCLUDES "${HAULER_WEB_DEPS}/include/bullet"
                     LIBS "${lib}/libBulletDynamics.a;${lib}/libBulletCollision.a;${lib}/libLinearMath.a")
hauler_web_interface(SQLite::SQLite3 INCLUDES "${HAULER_WEB_DEPS}/include" LIBS "${lib}/libsqlite3.a")
hauler_web_interface(glm::glm INCLUDES "${web_headers}")
hauler_web_interface(nlohmann_json::nlohmann_json INCLUDES "${web_headers}")
# Debian's fmt is a compiled library; its headers build it inline as well.
hauler_web_interface(fmt::fmt INCLUDES "${web_headers}" DEFINES FMT_HEADER_ONLY)
# Debian's tinygltf and stb are compiled libraries too: web/third_party.cpp compiles them in.
hauler_web_interface(TinyGLTF::TinyGLTF INCLUDES "${web_headers};${web_headers}/stb")
hauler_web_interface(PkgConfig::STB INCLUDES "${web_headers}/stb")
# One thread: the build runs without cross-origin isolation, so no pthreads.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
