# Draws the pictures of one generated scene: runs vf_picgen over every "MANIFEST<TAB>FOLDER"
# line of LIST (written by tools/vf_scenegen.cpp), into GAME/FOLDER, with the fonts FONT and
# SMALL_FONT; writes STAMP when all were drawn.
file(STRINGS ${LIST} lines)
set(count 0)
foreach(line ${lines})
  string(REPLACE "\t" ";" parts "${line}")
  list(GET parts 0 manifest)
  list(GET parts 1 folder)
  file(MAKE_DIRECTORY ${GAME}/${folder})
  execute_process(COMMAND ${PICGEN} --font ${FONT} --small-font ${SMALL_FONT} ${manifest} ${GAME}/${folder}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "vf_picgen failed on ${manifest} (for ${folder})")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${STAMP} "${count} picture folders\n")
