# The libraries of the browser build. The SDL2 stack comes from its own CMake
# files under KELVARRO_WEB_SDL; the header-only libraries are Debian's, seen
# through a folder of their own so that no other host header gets in the way
# of emscripten's.
if(NOT EXISTS ${KELVARRO_WEB_SDL}/lib/libSDL2.a)
  message(FATAL_ERROR "KELVARRO_WEB_SDL=${KELVARRO_WEB_SDL} holds no SDL2 for the browser (web/build-sdl.sh makes it)")
endif()
list(APPEND CMAKE_PREFIX_PATH ${KELVARRO_WEB_SDL})
list(APPEND CMAKE_FIND_ROOT_PATH ${KELVARRO_WEB_SDL})

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(folder IN ITEMS nlohmann fmt CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: make deps installs it")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_headers})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${host_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${host_headers})
# SDL2_image reads PNG and JPEG with the stb_image inside it, but its CMake
# file asks for libpng and libjpeg all the same: stand-ins stop the search.
foreach(stand_in IN ITEMS JPEG::JPEG PNG::PNG)
  add_library(${stand_in} INTERFACE IMPORTED)
endforeach()
# Built static only, the libraries name their targets X::X-static; the areas link X::X.
# Emscripten's sysroot has an SDL2 of its own (its ports): ours is named outright.
foreach(lib IN ITEMS SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  set(${lib}_DIR ${KELVARRO_WEB_SDL}/lib/cmake/${lib} CACHE PATH "" FORCE)
  find_package(${lib} REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
