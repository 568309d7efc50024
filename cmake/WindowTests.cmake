# Tests that open windows, and the programs they start, run on an Xvfb screen
# of their own with Mesa's software renderer. They take seconds where other
# tests take milliseconds: ctest starts them first.
set(VELTRANE_WINDOW_TEST_PROPERTIES COST 20)
# In a sanitizer build Mesa unloads its driver when SDL closes the X display,
# and whatever the driver still held would be reported as leaked from
# "<unknown module>", which no suppression can name: those tests keep the
# driver loaded from the start. The driver then comes before the sanitizer's
# run-time library, which the sanitizer must allow.
if(ENABLE_SANITIZERS)
  find_file(MESA_SOFTWARE_DRIVER swrast_dri.so
    PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri" /usr/lib/dri NO_DEFAULT_PATH REQUIRED)
  list(APPEND VELTRANE_WINDOW_TEST_PROPERTIES
    ENVIRONMENT "LD_PRELOAD=${MESA_SOFTWARE_DRIVER}"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
endif()

# Mesa's software renderer starts one thread per processor for each window,
# so window tests that ctest runs side by side fight for the processors. One
# rendering thread each lets `ctest -j` scale with the processors; ctest sets
# it for every test it runs unless it is set already.
file(WRITE "${PROJECT_BINARY_DIR}/RenderingThreads.cmake"
  "if(NOT DEFINED ENV{LP_NUM_THREADS})\n  set(ENV{LP_NUM_THREADS} 1)\nendif()\n")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
  "${PROJECT_BINARY_DIR}/RenderingThreads.cmake")
