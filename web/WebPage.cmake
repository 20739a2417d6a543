# The page: kelvarro.js, kelvarro.wasm and kelvarro.data (the pictures, sounds
# and fonts) beside our own index.html, all in the build folder.
set(sdl_libs "")
foreach(lib IN ITEMS SDL2_mixer SDL2_image SDL2_ttf freetype SDL2)
  # Linked by their full paths: a -l flag would make emcc reach for its own ports.
  file(GLOB found ${KELVARRO_WEB_SDL}/lib/lib${lib}.a ${KELVARRO_WEB_SDL}/lib/lib${lib}d.a)
  if(NOT found)
    message(FATAL_ERROR "lib${lib}.a is missing from ${KELVARRO_WEB_SDL}/lib")
  endif()
  list(GET found 0 first)
  list(APPEND sdl_libs ${first})
endforeach()

add_executable(kelvarro-web main.cpp WebArguments.cpp WebRun.cpp)
target_link_libraries(kelvarro-web PRIVATE kelvarro_app ${sdl_libs})
set_target_properties(kelvarro-web PROPERTIES OUTPUT_NAME kelvarro RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(fonts /usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf
          /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(packed "--preload-file ${KELVARRO_WEB_ASSETS}/assets@/assets")
# ('@' separates a file from where it goes; a name's own '@' is written twice.)
foreach(picture IN ITEMS Default@@2x.png Default-Landscape@@2x.jpg)
  string(APPEND packed " --preload-file ${KELVARRO_WEB_ASSETS}/${picture}@/${picture}")
endforeach()
foreach(font IN LISTS fonts)
  string(APPEND packed " --preload-file ${font}@${font}")
endforeach()
# SDL's sound calls dynCall, which this emscripten leaves out unless asked (a file: CMake
# would escape the name's '$' on the command line).
file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json "[\"$dynCall\"]\n")
set(web_link
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=0 -sDYNCALLS=1 "-sEXPORTED_RUNTIME_METHODS=['dynCall','FS','callMain']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/pre.js)
target_link_options(kelvarro-web PRIVATE ${web_link} "SHELL:${packed}")
# The data file is packed at the link: a changed picture or sound links again.
file(GLOB_RECURSE packed_files CONFIGURE_DEPENDS ${KELVARRO_WEB_ASSETS}/assets/*)
set_property(TARGET kelvarro-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pre.js ${packed_files})

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

# The driver's scripts that the browser tests run, served beside the page.
file(GLOB driver_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.txt)
foreach(script IN LISTS driver_scripts)
  get_filename_component(name ${script} NAME)
  configure_file(${script} ${CMAKE_BINARY_DIR}/scripts/${name} COPYONLY)
endforeach()
