# The WebAssembly build (emcmake with the `web` preset; scripts/web sets it up): the headless runner for
# Node and the page. Box2D and the header-only libraries come from build/web-deps/, which scripts/web
# fills: the host's CMake packages of GLM and nlohmann-json would add /usr/include, whose libc headers
# break a WebAssembly build.
set(SIX_ABOARD_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Box2D and headers built or copied for WebAssembly")
set(SIX_ABOARD_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page, its script, WebAssembly and data go")

# The store writes on a thread of its own; the level and configuration readers throw.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions -sPTHREAD_POOL_SIZE=4 -sALLOW_MEMORY_GROWTH=1)

foreach(target glm::glm nlohmann_json::nlohmann_json)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE "${SIX_ABOARD_WEB_DEPS}/include")
endforeach()
set(box2d_DIR "${SIX_ABOARD_WEB_DEPS}/box2d/lib/cmake/box2d")
