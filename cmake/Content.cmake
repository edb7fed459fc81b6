# Placeholder content made at build time, so that nothing generated enters git.

# Fonts: vf_fontgen builds every font of content/fonts/fonts.txt into each language folder
# "fonts/LANGn" of the game folder. The UTF-8 languages get the glyphs of the code units
# the workbook and the layouts use, so every XML file of the content is an input. Fonts come
# before pictures, which may carry their names written in a generated font.
file(GLOB_RECURSE VF_TEXT_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.xml)
set(VF_FONT_LIST ${CMAKE_SOURCE_DIR}/content/fonts/fonts.txt)
set(VF_FONT_STAMP ${CMAKE_BINARY_DIR}/content-stamps/fonts.stamp)
# The font pictures write their names in.
set(VF_PICTURE_FONT ${VF_GAME_DIR}/fonts/LANG0/label.txt)
add_custom_command(OUTPUT ${VF_FONT_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VF_GAME_DIR} ${CMAKE_BINARY_DIR}/content-stamps
  COMMAND vf_fontgen ${VF_FONT_LIST} ${CMAKE_SOURCE_DIR}/content ${VF_GAME_DIR} ${VF_FONT_STAMP}
  DEPENDS vf_fontgen ${VF_FONT_LIST} ${VF_TEXT_CONTENT}
  COMMENT "Generating the fonts of every language")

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
  OPTIONS --font ${VF_PICTURE_FONT} DEPENDS ${VF_FONT_STAMP})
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
  DEPENDS ${VF_FONT_STAMP} ${VF_PICTURE_STAMPS} ${VF_SOUND_STAMPS} ${VF_VIDEO_STAMPS})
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
