# pc_library(<name> DIRS <dir>... [LINKS <lib>...] [TEST_SUPPORT]
#            [TESTS <binary> [TEST_LINKS <lib>...] [THREADED]])
#
# One library of a layer or module: every .cpp below its folders (relative to the calling
# CMakeLists.txt) except tests and program mains; it links LINKS, which are the layers below it.
# A TEST_SUPPORT library is built only for what links it (tests, benchmarks, fuzz targets), so a
# build of the programs alone does not make it.
# The *_test.cpp files below the same folders form the test binary TESTS, which links the library,
# TEST_LINKS and GoogleTest; its tests carry the CTest label unit. THREADED marks tests of code
# that runs threads: they carry the label tsan instead, and `make test` runs them (and builds their
# binary) under ThreadSanitizer too.
function(pc_library name)
  cmake_parse_arguments(L "THREADED;TEST_SUPPORT" "TESTS" "DIRS;LINKS;TEST_LINKS" ${ARGN})
  set(files)
  foreach(d ${L_DIRS})
    cmake_path(ABSOLUTE_PATH d BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(srcs ${files})
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$|/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    if(L_TEST_SUPPORT)
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LINKS})
  endif()

  set(tests ${files})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(NOT PC_TESTS OR NOT L_TESTS OR NOT tests)
    return()
  endif()
  add_executable(${L_TESTS} ${tests})
  target_link_libraries(${L_TESTS} PRIVATE ${name} ${L_TEST_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  # One label each (the discovery passes a single value): tsan for the threaded, else unit.
  set(label unit)
  if(L_THREADED)
    set(label tsan)
    pc_threaded(${L_TESTS})
  endif()
  # Parameterised cases are named by their suite's name generator; the parameter's bytes stay out
  # of the test's name.
  gtest_discover_tests(${L_TESTS} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${label})
endfunction()

# Targets that hold threaded code or its tests: built in the ThreadSanitizer tree by the target
# threaded_tests (defined at the end of the top-level CMakeLists.txt).
function(pc_threaded)
  set_property(GLOBAL APPEND PROPERTY PC_THREADED_TARGETS ${ARGN})
endfunction()
