# Run by ctest after the test programs' lists are discovered (a TEST_INCLUDE_FILES entry, see
# CMakeLists.txt): sets each test's TIMEOUT from its measured time in the table
# tests/test_times.txt, room for a loaded machine included:
#   limit = measured seconds of this build's column x VF_TIME_FACTOR, at least VF_TIME_FLOOR,
#   at most VF_TIME_CEILING.
# A test the table does not hold (new since the last measure) keeps the ceiling its program
# was declared with: it ends only when it hangs. tools/measure_test_times.sh measures again.
#
# Expects VF_TIME_TABLE (the table's path), VF_TIME_COLUMN (1 release, 2 sanitizers) and
# VF_TIME_PROGRAMS (the test programs, whose discovered lists are <program>_TESTS).
set(VF_TIME_FACTOR 4)
set(VF_TIME_FLOOR 30)
set(VF_TIME_CEILING 300)

# A parameterised test's name carries its value's bytes after "  # GetParam()", and those
# differ from build to build: the table and the lookup both go by the name before them.
macro(vf_time_key name out)
  string(REGEX REPLACE "  # .*$" "" ${out} "${name}")
endmacro()

if(EXISTS "${VF_TIME_TABLE}")
  file(STRINGS "${VF_TIME_TABLE}" vf_time_lines REGEX "^[0-9]")
  foreach(vf_time_line IN LISTS vf_time_lines)
    if(vf_time_line MATCHES "^([0-9.]+) +([0-9.]+) +(.+)$")
      set(vf_time_release "${CMAKE_MATCH_1}")
      set(vf_time_sanitized "${CMAKE_MATCH_2}")
      set(vf_time_name "${CMAKE_MATCH_3}")
      if(VF_TIME_COLUMN EQUAL 2)
        set("vf_time_of_${vf_time_name}" "${vf_time_sanitized}")
      else()
        set("vf_time_of_${vf_time_name}" "${vf_time_release}")
      endif()
    endif()
  endforeach()
endif()

foreach(vf_time_program IN LISTS VF_TIME_PROGRAMS)
  foreach(vf_time_test IN LISTS ${vf_time_program}_TESTS)
    vf_time_key("${vf_time_test}" vf_time_name)
    if(DEFINED "vf_time_of_${vf_time_name}")
      # Whole seconds, rounded up (CMake's arithmetic is integer: tenths first).
      string(REGEX MATCH "^([0-9]*)\\.?([0-9]?)" vf_time_parts "${vf_time_of_${vf_time_name}}")
      set(vf_time_whole "${CMAKE_MATCH_1}")
      set(vf_time_tenth "${CMAKE_MATCH_2}")
      if(vf_time_whole STREQUAL "")
        set(vf_time_whole 0)
      endif()
      if(vf_time_tenth STREQUAL "")
        set(vf_time_tenth 0)
      endif()
      math(EXPR vf_time_limit "((${vf_time_whole} * 10 + ${vf_time_tenth}) * ${VF_TIME_FACTOR} + 9) / 10")
      if(vf_time_limit LESS VF_TIME_FLOOR)
        set(vf_time_limit ${VF_TIME_FLOOR})
      elseif(vf_time_limit GREATER VF_TIME_CEILING)
        set(vf_time_limit ${VF_TIME_CEILING})
      endif()
      set_tests_properties("${vf_time_test}" PROPERTIES TIMEOUT ${vf_time_limit})
    endif()
  endforeach()
endforeach()
