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
    COMMAND vf_picgen --font ${VF_PICTURE_FONT} ${manifest} ${VF_GAME_DIR}/${rel} ${stamp}
    DEPENDS vf_picgen ${manifest} ${VF_FONT_STAMP}
    COMMENT "Generating pictures of content/${rel}")
  list(APPEND VF_PICTURE_STAMPS ${stamp})
endforeach()
add_custom_target(vf_content_generated ALL DEPENDS ${VF_FONT_STAMP} ${VF_PICTURE_STAMPS})
add_dependencies(vf_content_generated vf_content)
