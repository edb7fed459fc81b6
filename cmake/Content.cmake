# Placeholder content made at build time, so that nothing generated enters git.

# Scenes: vf_scenegen turns each scene manifest (content/scenes/Screen_NN.txt, the demo's
# content/demo/Screen_*.txt; format at the top of tools/vf_scenegen.cpp) into the scene's
# layouts, animations, cut-scene folders and journal pages in the game folder, and into the
# scene's own work folder: a vf_picgen manifest per picture folder, the inventory items it
# brings and the texts it shows. One command per manifest, with its own stamp, so that a
# manifest edited rebuilds only its scene. The generator writes no path a committed file has
# (it reads the committed content for that and for the spelling of its folders): the list of
# committed files, rewritten at configure time only when it changes, reruns every scene when
# a file is added or removed.
file(GLOB VF_SCENE_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/scenes/Screen_*.txt
     ${CMAKE_SOURCE_DIR}/content/demo/Screen_*.txt)
file(GLOB_RECURSE VF_COMMITTED_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR}/content
     ${CMAKE_SOURCE_DIR}/content/*)
file(GLOB_RECURSE VF_COMMITTED_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*pictures.txt)
string(REPLACE ";" "\n" VF_COMMITTED_LINES "${VF_COMMITTED_FILES}")
set(VF_COMMITTED_LIST ${CMAKE_BINARY_DIR}/content-stamps/committed.list)
file(CONFIGURE OUTPUT ${VF_COMMITTED_LIST} CONTENT "${VF_COMMITTED_LINES}\n" @ONLY)
set(VF_SCENE_STAMPS)
set(VF_SCENE_TEXTS)
set(VF_INVENTORY_FRAGMENTS)
foreach(m ${VF_SCENE_MANIFESTS})
  get_filename_component(scene ${m} NAME_WE)
  set(work ${CMAKE_BINARY_DIR}/scenegen/${scene})
  set(stamp ${CMAKE_BINARY_DIR}/content-stamps/scene_${scene}.stamp)
  add_custom_command(OUTPUT ${stamp}
    BYPRODUCTS ${work}/pictures.list ${work}/inventory.xml ${work}/texts.xml
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VF_GAME_DIR} ${work} ${CMAKE_BINARY_DIR}/content-stamps
    COMMAND vf_scenegen --content ${CMAKE_SOURCE_DIR}/content ${m} ${VF_GAME_DIR} ${work} ${stamp}
    DEPENDS vf_scenegen ${m} ${VF_COMMITTED_LIST} ${VF_COMMITTED_PICTURES}
    COMMENT "Generating the content of ${scene}")
  list(APPEND VF_SCENE_STAMPS ${stamp})
  list(APPEND VF_SCENE_TEXTS ${work}/texts.xml)
  list(APPEND VF_INVENTORY_FRAGMENTS ${work}/inventory.xml)
endforeach()

# The one inventory template (TInventory::TEMPLATE_PATH): the committed items no scene brings
# (content/screen/inventory/items.xml), then every scene's "item" lines.
set(VF_INVENTORY_TEMPLATE ${VF_GAME_DIR}/screen/inventory/layout.xml)
add_custom_command(OUTPUT ${VF_INVENTORY_TEMPLATE}
  COMMAND vf_scenegen --content ${CMAKE_SOURCE_DIR}/content --inventory
          ${CMAKE_SOURCE_DIR}/content/screen/inventory/items.xml ${VF_INVENTORY_TEMPLATE} ${VF_INVENTORY_FRAGMENTS}
  DEPENDS vf_scenegen ${CMAKE_SOURCE_DIR}/content/screen/inventory/items.xml ${VF_INVENTORY_FRAGMENTS}
          ${VF_COMMITTED_LIST}
  COMMENT "Merging the inventory template")

# Fonts: vf_fontgen builds every font of content/fonts/fonts.txt into each language folder
# "fonts/LANGn" of the game folder. The UTF-8 languages get the glyphs of the code units
# the workbook and the layouts use, so every XML file of the content is an input, and so are
# the texts of the generated scenes. Fonts come before pictures, which may carry their names
# written in a generated font; a font file is rewritten only when it changes, so a scene's
# new texts redraw no other scene's pictures.
file(GLOB_RECURSE VF_TEXT_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.xml)
set(VF_FONT_LIST ${CMAKE_SOURCE_DIR}/content/fonts/fonts.txt)
set(VF_FONT_STAMP ${CMAKE_BINARY_DIR}/content-stamps/fonts.stamp)
# The fonts pictures write their names in.
set(VF_PICTURE_FONT ${VF_GAME_DIR}/fonts/LANG0/label.txt)
set(VF_PICTURE_SMALL_FONT ${VF_GAME_DIR}/fonts/LANG0/daisyregular12.txt)
add_custom_command(OUTPUT ${VF_FONT_STAMP}
  BYPRODUCTS ${VF_PICTURE_FONT} ${VF_PICTURE_SMALL_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VF_GAME_DIR} ${CMAKE_BINARY_DIR}/content-stamps
  COMMAND vf_fontgen --scan ${CMAKE_BINARY_DIR}/scenegen ${VF_FONT_LIST} ${CMAKE_SOURCE_DIR}/content ${VF_GAME_DIR}
          ${VF_FONT_STAMP}
  DEPENDS vf_fontgen ${VF_FONT_LIST} ${VF_TEXT_CONTENT} ${VF_SCENE_TEXTS}
  COMMENT "Generating the fonts of every language")

# The scenes' pictures: cmake/ScenePictures.cmake runs vf_picgen over every manifest the
# scene's run listed, after the fonts.
set(VF_SCENE_PICTURE_STAMPS)
foreach(m ${VF_SCENE_MANIFESTS})
  get_filename_component(scene ${m} NAME_WE)
  set(work ${CMAKE_BINARY_DIR}/scenegen/${scene})
  set(stamp ${CMAKE_BINARY_DIR}/content-stamps/scene_${scene}_pictures.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${work}/pictures.list -DPICGEN=$<TARGET_FILE:vf_picgen>
            -DFONT=${VF_PICTURE_FONT} -DSMALL_FONT=${VF_PICTURE_SMALL_FONT} -DGAME=${VF_GAME_DIR} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/ScenePictures.cmake
    DEPENDS vf_picgen ${CMAKE_BINARY_DIR}/content-stamps/scene_${scene}.stamp ${work}/pictures.list
            ${VF_PICTURE_FONT} ${VF_PICTURE_SMALL_FONT} ${CMAKE_SOURCE_DIR}/cmake/ScenePictures.cmake
    COMMENT "Generating the pictures of ${scene}")
  list(APPEND VF_SCENE_PICTURE_STAMPS ${stamp})
endforeach()

# Runs TOOL [OPTIONS ...] MANIFEST FOLDER STAMP over every content/**/MANIFEST, writing into the
# same folder of the game folder; the stamps go into the list OUT. DEPENDS: further inputs.
function(vf_generate_content tool manifest kind out)
  cmake_parse_arguments(ARG "" "" "OPTIONS;DEPENDS" ${ARGN})
  file(GLOB_RECURSE manifests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*/${manifest}
       ${CMAKE_SOURCE_DIR}/content/${manifest})
  set(stamps)
  foreach(m ${manifests})
    get_filename_component(dir ${m} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/content ${dir})
    string(REPLACE "/" "_" stampName "${kind}_${rel}")
    set(stamp ${CMAKE_BINARY_DIR}/content-stamps/${stampName}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VF_GAME_DIR}/${rel} ${CMAKE_BINARY_DIR}/content-stamps
      COMMAND ${tool} ${ARG_OPTIONS} ${m} ${VF_GAME_DIR}/${rel} ${stamp}
      DEPENDS ${tool} ${m} ${ARG_DEPENDS}
      COMMENT "Generating ${kind} of content/${rel}")
    list(APPEND stamps ${stamp})
  endforeach()
  set(${out} ${stamps} PARENT_SCOPE)
endfunction()

# Pictures from every content/**/pictures.txt (format at the top of tools/vf_picgen.cpp).
vf_generate_content(vf_picgen pictures.txt pictures VF_PICTURE_STAMPS
  OPTIONS --font ${VF_PICTURE_FONT} --small-font ${VF_PICTURE_SMALL_FONT}
  DEPENDS ${VF_PICTURE_FONT} ${VF_PICTURE_SMALL_FONT})
# Sounds from every content/**/sounds.txt: game audio files, a header and an Ogg Vorbis stream
# (format at the top of tools/vf_sndgen.cpp). Only the sound generator links the encoder.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(vf_sndgen PRIVATE PkgConfig::VORBISENC)
vf_generate_content(vf_sndgen sounds.txt sounds VF_SOUND_STAMPS)
# Videos from every content/**/videos.txt: Ogg Theora files (format at the top of
# tools/vf_vidgen.cpp). Only the video generator links Theora's encoder (and Vorbis's, for
# a clip with an audio stream).
pkg_check_modules(THEORAENC REQUIRED IMPORTED_TARGET theoraenc)
target_link_libraries(vf_vidgen PRIVATE PkgConfig::THEORAENC PkgConfig::VORBISENC)
vf_generate_content(vf_vidgen videos.txt videos VF_VIDEO_STAMPS)

add_custom_target(vf_content_generated ALL
  DEPENDS ${VF_SCENE_STAMPS} ${VF_INVENTORY_TEMPLATE} ${VF_FONT_STAMP} ${VF_PICTURE_STAMPS}
          ${VF_SCENE_PICTURE_STAMPS} ${VF_SOUND_STAMPS} ${VF_VIDEO_STAMPS})
add_dependencies(vf_content_generated vf_content)

# The decoder's fuzz target starts from the small generated clips.
if(VF_FUZZ)
  set(VF_VIDEO_SEEDS ${CMAKE_BINARY_DIR}/corpus/fuzz_video_decoder)
  add_custom_target(vf_fuzz_video_seeds ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VF_VIDEO_SEEDS}
    COMMAND ${CMAKE_COMMAND} -E copy ${VF_GAME_DIR}/video/flat.ogg ${VF_GAME_DIR}/video/offset.ogg
            ${VF_GAME_DIR}/video/keyed.ogg ${VF_GAME_DIR}/video/vorbis_first.ogg ${VF_VIDEO_SEEDS}
    COMMENT "Seeding the video decoder's fuzz corpus")
  add_dependencies(vf_fuzz_video_seeds vf_content_generated)
endif()
