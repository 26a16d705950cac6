# Helpers shared by the layer folders.
#
# orvex_layer(NAME DIR LIBS...) builds every .cpp below DIR (excluding
# `main.cpp` files) into one static library. New modules are picked up
# by re-running CMake; CONFIGURE_DEPENDS makes Ninja do that on its own.
function(orvex_layer name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
  list(FILTER _srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${_srcs})
  target_link_libraries(${name} PUBLIC orvex_options ${ARGN})
endfunction()

# orvex_test_environment(OUT) sets OUT to the environment every test runs
# in (as ./scripts/test runs it).
function(orvex_test_environment out)
  set(${out}
      "QT_QPA_PLATFORM=offscreen"
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
      "UBSAN_OPTIONS=print_stacktrace=1"
      "ORVEX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      PARENT_SCOPE)
endfunction()

# orvex_test_suite(NAME DIR LIBS...) builds every .cpp below DIR into one
# GoogleTest executable and registers its tests with CTest.
function(orvex_test_suite name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE orvex_options ${ARGN}
                        GTest::gtest GTest::gmock orvex_test_main)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE PRE_TEST)
  # Every test's environment, set once its tests are known. Handed through
  # gtest_discover_tests' PROPERTIES the list would be split at its
  # semicolons on the way and only its first entry would reach the tests.
  orvex_test_environment(_env)
  set(_env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${_env_file}"
       "foreach(_t IN LISTS ${name}_TESTS)\n"
       "  set_tests_properties(\"\${_t}\" PROPERTIES ENVIRONMENT [==[${_env}]==])\n"
       "endforeach()\n")
  # After the discovery's own include file, which defines ${name}_TESTS.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_env_file}")
endfunction()

# orvex_test_property(SUITE PROPERTY VALUE REGEX...) sets a test property
# on the suite's tests whose full names match one of the regular
# expressions. The names are known only once the tests are discovered: the
# rule goes into the suite's file read after discovery.
function(orvex_test_property name property value)
  if(NOT TARGET ${name})
    return()
  endif()
  set(_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  foreach(_re IN LISTS ARGN)
    file(APPEND "${_file}"
         "foreach(_t IN LISTS ${name}_TESTS)\n"
         "  if(_t MATCHES [==[${_re}]==])\n"
         "    set_tests_properties(\"\${_t}\" PROPERTIES ${property} ${value})\n"
         "  endif()\n"
         "endforeach()\n")
  endforeach()
endfunction()

# orvex_test_processors(SUITE COUNT REGEX...) declares that the matching
# tests take COUNT CPUs (they start real programs beside themselves), so
# `ctest -j N` counts them as COUNT of its N.
function(orvex_test_processors name count)
  orvex_test_property(${name} PROCESSORS ${count} ${ARGN})
endfunction()

# orvex_test_timeout(SUITE SECONDS REGEX...) gives the matching tests a
# time-out of their own in place of the run's default (`ctest --timeout`):
# the long end-to-end walks take minutes when quiet and twice that on a
# machine loaded to twice its cores. A hang guard, not a bound on their
# speed.
function(orvex_test_timeout name seconds)
  orvex_test_property(${name} TIMEOUT ${seconds} ${ARGN})
endfunction()

# orvex_second_fonts_tests(SUITE SECONDS TEST...) runs each named test of
# the suite once more under the second font set (tests/fonts/, picked by
# ORVEX_TEST_FONTS), as "SecondFonts:TEST" with a time-out of SECONDS: a
# layout that fits only one set's metrics fails one of the two runs.
function(orvex_second_fonts_tests name seconds)
  if(NOT TARGET ${name})
    return()
  endif()
  orvex_test_environment(_env)
  foreach(_t IN LISTS ARGN)
    add_test(NAME "SecondFonts:${_t}"
             COMMAND ${name} "--gtest_filter=${_t}" --gtest_also_run_disabled_tests)
    set_tests_properties("SecondFonts:${_t}" PROPERTIES
                         ENVIRONMENT "${_env};ORVEX_TEST_FONTS=second" TIMEOUT ${seconds})
  endforeach()
endfunction()

# orvex_tool_libs(OUT) sets OUT to the tool libraries that exist
# (tests and benchmarks link them all).
function(orvex_tool_libs out)
  set(_libs)
  foreach(_t IN ITEMS orvex_pack_lib orvex_datagen orvex_sim_lib)
    if(TARGET ${_t})
      list(APPEND _libs ${_t})
    endif()
  endforeach()
  set(${out} ${_libs} PARENT_SCOPE)
endfunction()
