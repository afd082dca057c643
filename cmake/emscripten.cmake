# Build for the browser with Debian's Emscripten: WebAssembly and the JavaScript that loads it.
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
set(FOLVARIX_EMSCRIPTEN /usr/share/emscripten CACHE PATH "Emscripten's folder (Debian: emscripten)")
# Our own emulator below, not the one the platform file would find.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
include(${FOLVARIX_EMSCRIPTEN}/cmake/Modules/Platform/Emscripten.cmake)

# em++ runs its JavaScript tools with the node on the PATH; a node that is not Debian's own (as
# from nodesource) does not look for their modules in Debian's folder of them.
if(IS_DIRECTORY /usr/share/nodejs)
  set(suchpfad /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(APPEND suchpfad ":$ENV{NODE_PATH}")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=${suchpfad}")
endif()

# Test programs run under Node. Before Debian 13's Emscripten the loader reads the .wasm with
# fetch() under a Node that has it, which fails on a file path: Node is told to go without.
find_program(FOLVARIX_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FOLVARIX_NODE})
if(EMSCRIPTEN_VERSION VERSION_LESS 3.1.69)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --no-experimental-fetch)
endif()
