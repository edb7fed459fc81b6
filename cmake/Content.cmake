# Placeholder content made at build time, so that nothing generated enters git: vf_picgen
# turns every content/**/pictures.txt into the pictures it lists, vf_sndgen every
# content/**/sounds.txt into the game audio files it lists (header + Ogg Vorbis), each into
# the same folder of the game folder.

# Runs TOOL over every content/**/MANIFEST; the stamps it writes go into the list OUT.
function(vf_generate_content tool manifest kind out)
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
      COMMAND ${tool} ${m} ${VF_GAME_DIR}/${rel} ${stamp}
      DEPENDS ${tool} ${m}
      COMMENT "Generating ${kind} of content/${rel}")
    list(APPEND stamps ${stamp})
  endforeach()
  set(${out} ${stamps} PARENT_SCOPE)
endfunction()

vf_generate_content(vf_picgen pictures.txt pictures VF_PICTURE_STAMPS)
# Only the sound generator links the Vorbis encoder.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(vf_sndgen PRIVATE PkgConfig::VORBISENC)
vf_generate_content(vf_sndgen sounds.txt sounds VF_SOUND_STAMPS)

add_custom_target(vf_content_generated ALL DEPENDS ${VF_PICTURE_STAMPS} ${VF_SOUND_STAMPS})
add_dependencies(vf_content_generated vf_content)
