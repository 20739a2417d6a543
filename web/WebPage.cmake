# The page: kelvarro.js and kelvarro.wasm, kelvarro.data (what the lobby needs) and one
# package a world, beside our own index.html, all in the build folder.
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

add_executable(kelvarro-web main.cpp WebArguments.cpp WebRun.cpp FolderSignature.cpp)
target_link_libraries(kelvarro-web PRIVATE kelvarro_app ${sdl_libs})
set_target_properties(kelvarro-web PROPERTIES OUTPUT_NAME kelvarro RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# What the first visit fetches: the lobby's pictures, the sounds (as Ogg Vorbis, a tenth of
# the WAVs) and the fonts. Each world's pictures come in a package of their own (below).
find_program(OGGENC oggenc REQUIRED)
set(assets ${KELVARRO_WEB_ASSETS}/assets)
set(packed_sound ${CMAKE_BINARY_DIR}/packed/sound)
file(GLOB sounds CONFIGURE_DEPENDS ${assets}/sound/*.wav)
set(oggs "")
foreach(wav IN LISTS sounds)
  get_filename_component(name ${wav} NAME_WE)
  add_custom_command(OUTPUT ${packed_sound}/${name}.ogg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packed_sound}
    COMMAND ${OGGENC} --quiet --quality 4 --output ${packed_sound}/${name}.ogg ${wav}
    DEPENDS ${wav} COMMENT "sound ${name}.ogg" VERBATIM)
  list(APPEND oggs ${packed_sound}/${name}.ogg)
endforeach()
add_custom_target(kelvarro-web-sounds DEPENDS ${oggs})
add_dependencies(kelvarro-web kelvarro-web-sounds)

set(fonts /usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf
          /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(packed "--preload-file ${assets}/density.json@/assets/density.json")
foreach(folder IN ITEMS graphics menupage advertising)
  string(APPEND packed " --preload-file ${assets}/${folder}@/assets/${folder}")
endforeach()
string(APPEND packed " --preload-file ${packed_sound}@/assets/sound")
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
  -sEXIT_RUNTIME=0 -sDYNCALLS=1
  "-sEXPORTED_RUNTIME_METHODS=['dynCall','FS','FS_createPath','FS_createDataFile','addRunDependency','removeRunDependency']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/pre.js)
target_link_options(kelvarro-web PRIVATE ${web_link} "SHELL:${packed}")
# The data file is packed at the link: a changed picture or sound links again.
set(packed_files ${oggs})
foreach(folder IN ITEMS graphics menupage advertising)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${assets}/${folder}/*)
  list(APPEND packed_files ${files})
endforeach()
set_property(TARGET kelvarro-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pre.js ${packed_files})

# A package for each world: WORLD.data with the loader WORLD.js, and an empty mark
# (/packages/WORLD) that the game looks for to know that the whole package is in.
set(packages "")
foreach(world IN ITEMS pirate jaguar deer)
  set(mark ${CMAKE_BINARY_DIR}/packed/marks/${world})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${assets}/${world}/*)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${world}.data ${CMAKE_BINARY_DIR}/${world}.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packed/marks
    COMMAND ${CMAKE_COMMAND} -E touch ${mark}
    COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${CMAKE_BINARY_DIR}/${world}.data
            --preload ${assets}/${world}@/assets/${world} ${mark}@/packages/${world}
            --js-output=${CMAKE_BINARY_DIR}/${world}.js
    DEPENDS ${files} COMMENT "package ${world}.data" VERBATIM)
  list(APPEND packages ${CMAKE_BINARY_DIR}/${world}.data)
endforeach()
add_custom_target(kelvarro-web-worlds ALL DEPENDS ${packages})

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

# The driver's scripts that the browser tests run, served beside the page.
file(GLOB driver_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.txt)
foreach(script IN LISTS driver_scripts)
  get_filename_component(name ${script} NAME)
  configure_file(${script} ${CMAKE_BINARY_DIR}/scripts/${name} COPYONLY)
endforeach()
