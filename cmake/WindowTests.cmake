# Tests that open windows, and the programs they start, run on an Xvfb screen
# of their own with Mesa's software renderer. In a sanitizer build Mesa unloads
# its driver when SDL closes the X display, and whatever the driver still held
# would be reported as leaked from "<unknown module>", which no suppression can
# name: those tests keep the driver loaded from the start. The driver then
# comes before the sanitizer's run-time library, which the sanitizer must allow.
set(VELTRANE_WINDOW_TEST_PROPERTIES)
if(ENABLE_SANITIZERS)
  find_file(MESA_SOFTWARE_DRIVER swrast_dri.so
    PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri" /usr/lib/dri NO_DEFAULT_PATH REQUIRED)
  set(VELTRANE_WINDOW_TEST_PROPERTIES
    ENVIRONMENT "LD_PRELOAD=${MESA_SOFTWARE_DRIVER}"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
endif()
