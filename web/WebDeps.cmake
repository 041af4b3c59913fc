# The browser build's libraries: SDL2, Bullet, SQLite and Dear ImGui built by scripts/web-deps
# from Debian's sources into LAPLINE_WEB_DEPS; the header-only ones (nlohmann-json, CLI11,
# tinygltf, stb) straight from Debian's headers, through a folder that holds only them, so the
# host's C library headers never shadow emscripten's.
set(LAPLINE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web-deps/prefix" CACHE PATH "the prefix scripts/web-deps fills")
if(NOT EXISTS "${LAPLINE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "the browser's libraries are not built in ${LAPLINE_WEB_DEPS}: run scripts/web-deps first")
endif()

set(web_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(h nlohmann CLI tiny_gltf.h stb)
  if(NOT EXISTS "${web_headers}/${h}")
    file(CREATE_LINK "/usr/include/${h}" "${web_headers}/${h}" SYMBOLIC)
  endif()
endforeach()

add_library(lapline_deps INTERFACE)
target_include_directories(lapline_deps SYSTEM INTERFACE
  ${CMAKE_SOURCE_DIR}/web/include       # <epoxy/gl.h> as WebGL 2's GLES 3 headers
  ${LAPLINE_WEB_DEPS}/include
  ${LAPLINE_WEB_DEPS}/include/SDL2
  ${LAPLINE_WEB_DEPS}/include/bullet
  ${LAPLINE_WEB_DEPS}/include/imgui
  ${web_headers}
  ${web_headers}/stb)
target_link_libraries(lapline_deps INTERFACE
  ${LAPLINE_WEB_DEPS}/lib/libSDL2.a
  ${LAPLINE_WEB_DEPS}/lib/libBulletDynamics.a
  ${LAPLINE_WEB_DEPS}/lib/libBulletCollision.a
  ${LAPLINE_WEB_DEPS}/lib/libLinearMath.a
  ${LAPLINE_WEB_DEPS}/lib/libsqlite3.a
  ${LAPLINE_WEB_DEPS}/lib/libimgui.a)
# The game throws and catches (the failure rule at every callback): the browser must too.
target_compile_options(lapline_deps INTERFACE -fexceptions)
target_link_options(lapline_deps INTERFACE -fexceptions)
# The libraries' implementations that Debian ships as shared objects, compiled in once here.
set(LAPLINE_EXTRA_SOURCES ${CMAKE_SOURCE_DIR}/web/HeaderLibraries.cpp)

set(LAPLINE_ASSETS_ROOT "/assets")

# Turns the game's executable into lapline.js + lapline.wasm + lapline.data (the menu, the first
# track, what every track shares and the UI font, preloaded), each other track's package
# (trackN.pack, fetched when the track is first chosen: web/pack_tracks.py) and web/index.html
# with its files beside them.
function(lapline_web_app target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(pack_script ${CMAKE_SOURCE_DIR}/web/pack_tracks.py)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${pack_script} ${CMAKE_SOURCE_DIR}/assets --excludes
    OUTPUT_VARIABLE packed_patterns OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(exclude_options)
  foreach(p ${packed_patterns})
    list(APPEND exclude_options "SHELL:--exclude-file ${p}")
  endforeach()
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${pack_script} ${CMAKE_SOURCE_DIR}/assets --packs
    OUTPUT_VARIABLE pack_names OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(TRANSFORM pack_names PREPEND "${CMAKE_BINARY_DIR}/" OUTPUT_VARIABLE packs)
  set(manifest "${CMAKE_BINARY_DIR}/packages.json")
  add_custom_command(OUTPUT ${packs} ${manifest}
    COMMAND ${Python3_EXECUTABLE} ${pack_script} ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}
    DEPENDS ${pack_script} ${asset_files}
    COMMENT "Packing each track's files for the browser")
  add_custom_target(${target}_packs DEPENDS ${packs} ${manifest})
  add_dependencies(${target} ${target}_packs)
  # The theme names the fonts by their Debian paths; the browser finds them at the same ones.
  set(font_dir /usr/share/fonts/truetype/dejavu)
  set(page_files index.html lapline-page.js manifest.webmanifest sw.js icon.svg)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMAXIMUM_MEMORY=1073741824
    -sTOTAL_STACK=8388608
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sENVIRONMENT=web -sEXIT_RUNTIME=0
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=lapline_sdl_needs
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','callMain','UTF8ToString']"
    "-sEXPORTED_FUNCTIONS=['_main','_lapline_page_hidden','_lapline_set_tilt','_lapline_scenario']"
    ${exclude_options}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${manifest}@/packages.json"
    "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
    "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # The page's own files beside the program, copied again whenever one changes.
  set(page_outputs)
  foreach(f ${page_files})
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${f}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${f}" "${CMAKE_BINARY_DIR}/${f}"
      DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}")
    list(APPEND page_outputs "${CMAKE_BINARY_DIR}/${f}")
  endforeach()
  add_custom_target(${target}_page ALL DEPENDS ${page_outputs})
  # A change in the assets must rebuild the first download.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${asset_files} ${manifest} ${CMAKE_SOURCE_DIR}/web/library.js)
endfunction()
