# veltrane_add_module(<target> [DEPENDS targets...] [TEST_DEPENDS targets...] [TEST_PROPERTIES ...])
#
# Builds every .cpp file of the calling directory into the library <target> and
# every .cpp file of its Tests/ folder into one GoogleTest program <target>Tests,
# whose tests ctest runs one by one. Headers are included from the source root
# ("Nuvra/Core/Logger.h", "Veltrane/Shared/World/World.h").
set(VELTRANE_WARNINGS -Wall -Wextra -Wpedantic)
# The sanitized build, which CI makes from scratch, spends most of its time
# on the test programs' own sources, whose assertion macros expand to much
# code: those compile with -Og, a third quicker than -O1 and with the same
# warnings, while the code they test keeps -O1. Its benchmarks are built
# only to be built, never timed, and are not optimised at all.
if(ENABLE_SANITIZERS)
  set(VELTRANE_TEST_PROGRAM_OPTIONS ${VELTRANE_WARNINGS} -Og)
  set(VELTRANE_BENCHMARK_OPTIONS ${VELTRANE_WARNINGS} -O0)
else()
  set(VELTRANE_TEST_PROGRAM_OPTIONS ${VELTRANE_WARNINGS})
  set(VELTRANE_BENCHMARK_OPTIONS ${VELTRANE_WARNINGS})
endif()

function(veltrane_add_module target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS;TEST_PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  # A program's entry point lives beside its module but is not part of the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    # A module whose first class has not been written yet still links.
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/${target}Empty.cpp")
    file(WRITE "${sources}" "")
  endif()
  veltrane_build_apart(${sources})
  add_library(${target} STATIC ${sources} ${headers})
  target_compile_options(${target} PRIVATE ${VELTRANE_WARNINGS})
  target_include_directories(${target} PUBLIC
    "${PROJECT_SOURCE_DIR}/Nuvra/Source" "${PROJECT_SOURCE_DIR}/Veltrane/Source")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})

  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Tests/*.cpp")
  if(VELTRANE_BUILD_TESTS AND tests)
    veltrane_build_apart(${tests})
    add_executable(${target}Tests ${tests})
    target_compile_options(${target}Tests PRIVATE ${VELTRANE_TEST_PROGRAM_OPTIONS})
    target_link_libraries(${target}Tests PRIVATE ${target} ${ARG_TEST_DEPENDS}
      VeltraneTestSupport GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${target}Tests DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES TIMEOUT 600 ${ARG_TEST_PROPERTIES})
  endif()
endfunction()

# veltrane_test_properties(<program> MATCHING <regex> [EXCEPT <regex>] [COST <n>]
#                          [RESOURCE_LOCK <resources>...] [RESOURCE_GROUPS <groups>...])
#
# Schedules those tests of the GoogleTest program <program> whose names match
# MATCHING and not EXCEPT, once ctest has listed its tests; called in the folder that defines
# the program's tests. ctest starts the tests of the highest COST first (with
# no timings of an earlier run, in a fresh build folder, that is all it knows)
# and never runs two tests that hold one RESOURCE_LOCK at the same time, so a
# test waiting for a fixed port does not hold up one of its parallel slots.
# RESOURCE_GROUPS ("client_slots:1") take slots of the resources that
# Tests/TestResources.json counts, which every ctest run of the build reads. A later
# call for the same tests replaces the COST and RESOURCE_LOCK an earlier one
# set, but adds its RESOURCE_GROUPS to the earlier ones: give a test its
# groups in one call.
function(veltrane_test_properties program)
  cmake_parse_arguments(ARG "" "MATCHING;EXCEPT;COST" "RESOURCE_LOCK;RESOURCE_GROUPS" ${ARGN})
  set(properties "")
  if(ARG_COST)
    string(APPEND properties " COST ${ARG_COST}")
  endif()
  if(ARG_RESOURCE_LOCK)
    string(APPEND properties " RESOURCE_LOCK [==[${ARG_RESOURCE_LOCK}]==]")
  endif()
  if(ARG_RESOURCE_GROUPS)
    string(APPEND properties " RESOURCE_GROUPS [==[${ARG_RESOURCE_GROUPS}]==]")
  endif()
  set(condition "test MATCHES [==[${ARG_MATCHING}]==]")
  if(ARG_EXCEPT)
    string(APPEND condition " AND NOT test MATCHES [==[${ARG_EXCEPT}]==]")
  endif()
  string(MD5 key "${condition}${properties}")
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${program}-${key}-properties.cmake")
  file(WRITE "${file}"
    "foreach(test IN LISTS ${program}_TESTS)\n"
    "  if(${condition})\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES${properties})\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# veltrane_add_program(<target> <sources...> DEPENDS targets...)
function(veltrane_add_program target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${target} PRIVATE ${VELTRANE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/WindowTests.cmake")
