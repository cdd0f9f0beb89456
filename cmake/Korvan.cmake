# Helpers that keep each deliverable's CMakeLists.txt to a few lines.

set(KORVAN_WARNINGS -Wall -Wextra)

# korvan_add_library(<name> [SOURCES files...] [GLOB dirs...] [PUBLIC libs...] [PRIVATE libs...]
#                    [INCLUDE dirs...])
# A shared library of our own. GLOB takes every .cpp/.c of the named folders (relative to the
# calling folder), INCLUDE adds public include folders (the calling folder is always one).
function(korvan_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;GLOB;PUBLIC;PRIVATE;INCLUDE" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(dir IN LISTS A_GLOB)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  add_library(${name} SHARED ${srcs})
  target_compile_options(${name} PRIVATE ${KORVAN_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDE})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
endfunction()

# korvan_add_program(<name> SOURCES files... [LIBS libs...])
function(korvan_add_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${KORVAN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# The tests' scratch folders lie under the build tree, unless its path holds a character beyond
# a plain set (a blank, a comma, one outside ASCII, ...) that a peer tool run by the tests may not
# take in a path: then they lie in a folder of the temporary folder named after the build tree.
set(KORVAN_SCRATCH_ROOT "${CMAKE_BINARY_DIR}/test-scratch")
if(NOT CMAKE_BINARY_DIR MATCHES "^[A-Za-z0-9_./+-]+$")
  string(MD5 _korvan_build_hash "${CMAKE_BINARY_DIR}")
  set(KORVAN_SCRATCH_ROOT "/tmp/korvan-test-scratch-${_korvan_build_hash}")
endif()

# korvan_add_test(<name> [SOURCES files...] [GLOB dirs...] [LIBS libs...] [ENVIRONMENT vars...])
# One GoogleTest program, its cases registered with CTest. Tests run in a scratch folder of
# their own under the build tree, and KORVAN_TEST_DATA names the calling folder's tests/data.
function(korvan_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;GLOB;LIBS;ENVIRONMENT" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(dir IN LISTS A_GLOB)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${KORVAN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KORVAN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    KORVAN_TEST_SCRATCH="${KORVAN_SCRATCH_ROOT}/${name}")
  file(MAKE_DIRECTORY "${KORVAN_SCRATCH_ROOT}/${name}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${KORVAN_SCRATCH_ROOT}/${name}"
    TEST_LIST ${name}_TESTS)
  # The environment of the discovered tests is set by a script that runs after their discovery:
  # handed to the discovery as a property, a list of entries reaches the tests as its first entry
  # alone (the discovery's argument parsing drops the escapes of the separators).
  set(environment "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8" ${A_ENVIRONMENT})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# korvan_add_timezone_tests(<test program> <gtest filter>)
# The named cases of a test program once more under time zones far from UTC (fourteen hours
# ahead, and three and a half behind), so that a test or a code path that takes local time for
# UTC, or today's date for the machine's, shows. They run alone: the cases use the scratch
# folders of their ordinary runs.
function(korvan_add_timezone_tests program filter)
  foreach(zone Pacific/Kiritimati America/St_Johns)
    string(REPLACE "/" "_" tag ${zone})
    add_test(NAME TimeZone.${program}.${tag} COMMAND ${program} --gtest_filter=${filter}
             WORKING_DIRECTORY "${KORVAN_SCRATCH_ROOT}/${program}")
    set_tests_properties(TimeZone.${program}.${tag} PROPERTIES RUN_SERIAL TRUE
      ENVIRONMENT "TZ=${zone};QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  endforeach()
endfunction()
