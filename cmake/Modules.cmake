# bb_module(NAME [ROOMS folders...] [DEPS targets...])
# Builds every .cpp of the calling folder, and of each of its ROOMS, into the static library
# bb_NAME. Headers are included by their path from the repository root ("platform/scene/Node.h").
function(bb_module name)
  cmake_parse_arguments(ARG "" "" "ROOMS;DEPS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(room ${ARG_ROOMS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources)
    # A folder of headers only (or one whose first source is still to come).
    add_library(bb_${name} INTERFACE)
    target_include_directories(bb_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(bb_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(bb_${name} STATIC ${sources})
  target_include_directories(bb_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(bb_${name} PRIVATE -Wall -Wextra -Wpedantic)
  target_link_libraries(bb_${name} PUBLIC ${ARG_DEPS})
endfunction()

# bb_test(NAME [DEPS targets...])
# Builds every *Test.cpp of the calling folder into the test program test_NAME and registers
# each GoogleTest case with CTest.
function(bb_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_compile_options(test_${name} PRIVATE -Wall -Wextra)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE BB_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BB_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen\\;SDL_AUDIODRIVER=dummy")
endfunction()

# bb_existing_targets(OUT target...)
# Sets OUT to those of the named targets that this build defines, so that fuzz and benchmark
# programs link whatever libraries the tree has so far.
function(bb_existing_targets out)
  set(found)
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      list(APPEND found ${target})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
