# Placeholder pictures: vf_picgen turns every content/**/pictures.txt into the pictures it
# lists, written into the same folder of the game folder. Nothing generated enters git.
file(GLOB_RECURSE VF_PICTURE_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*/pictures.txt
     ${CMAKE_SOURCE_DIR}/content/pictures.txt)
set(VF_PICTURE_STAMPS)
foreach(manifest ${VF_PICTURE_MANIFESTS})
  get_filename_component(dir ${manifest} DIRECTORY)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/content ${dir})
  string(REPLACE "/" "_" stampName "pictures_${rel}")
  set(stamp ${CMAKE_BINARY_DIR}/content-stamps/${stampName}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VF_GAME_DIR}/${rel} ${CMAKE_BINARY_DIR}/content-stamps
    COMMAND vf_picgen ${manifest} ${VF_GAME_DIR}/${rel} ${stamp}
    DEPENDS vf_picgen ${manifest}
    COMMENT "Generating pictures of content/${rel}")
  list(APPEND VF_PICTURE_STAMPS ${stamp})
endforeach()

# Placeholder sounds: vf_sndgen turns every content/**/sounds.txt into the game audio files it
# lists (header + Ogg Vorbis), the same way. Only this tool links the Vorbis encoder.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(vf_sndgen PRIVATE PkgConfig::VORBISENC)
file(GLOB_RECURSE VF_SOUND_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*/sounds.txt)
set(VF_SOUND_STAMPS)
foreach(manifest ${VF_SOUND_MANIFESTS})
  get_filename_component(dir ${manifest} DIRECTORY)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/content ${dir})
  string(REPLACE "/" "_" stampName "sounds_${rel}")
  set(stamp ${CMAKE_BINARY_DIR}/content-stamps/${stampName}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VF_GAME_DIR}/${rel} ${CMAKE_BINARY_DIR}/content-stamps
    COMMAND vf_sndgen ${manifest} ${VF_GAME_DIR}/${rel} ${stamp}
    DEPENDS vf_sndgen ${manifest}
    COMMENT "Generating sounds of content/${rel}")
  list(APPEND VF_SOUND_STAMPS ${stamp})
endforeach()

add_custom_target(vf_content_generated ALL DEPENDS ${VF_PICTURE_STAMPS} ${VF_SOUND_STAMPS})
add_dependencies(vf_content_generated vf_content)
