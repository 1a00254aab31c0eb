# The folder and the feature sub-folders it names: the places whose .cpp/.h make up one target.
function(_ampora_dirs out dir)
  set(_dirs ${dir})
  foreach(s ${ARGN})
    list(APPEND _dirs ${dir}/${s})
  endforeach()
  set(${out} ${_dirs} PARENT_SCOPE)
endfunction()

function(_ampora_glob out)
  set(_all)
  foreach(d ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    list(APPEND _all ${_src})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# One static library per folder: every .cpp/.h in the folder (not below it) and in the feature
# sub-folders named by SUBDIRS is part of it, so adding a file needs no edit here.
function(ampora_library name)
  cmake_parse_arguments(A "" "DIR" "DEPS;SUBDIRS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _ampora_dirs(_dirs ${A_DIR} ${A_SUBDIRS})
  _ampora_glob(_src ${_dirs})
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  if(NOT _src)
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_stub} "// nothing in this folder yet\n")
    set(_src ${_stub})
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${_dirs} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# One GoogleTest executable per tests/ folder, every .cpp in it and in its SUBDIRS. SERIAL names (a gtest filter) the
# tests that measure real-time behaviour over a line and run alone, so that the load of the others
# does not stretch the timing they check.
function(ampora_test name)
  cmake_parse_arguments(A "" "DIR;SERIAL" "DEPS;SUBDIRS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _ampora_dirs(_dirs ${A_DIR} ${A_SUBDIRS})
  _ampora_glob(_src ${_dirs})
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_include_directories(${name} PRIVATE ${_dirs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock testsupport)
  target_compile_definitions(${name} PRIVATE AMPORA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                                             AMPORA_BUILD_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(A_SERIAL)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_FILTER "-${A_SERIAL}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_FILTER "${A_SERIAL}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  endif()
endfunction()

# A module the program loads at run time from its own folder (built there, beside the program);
# FOR: the library whose users need it, so that building them builds the module.
function(ampora_module name)
  cmake_parse_arguments(A "" "FOR" "SOURCES;INCLUDE;DEPS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${A_INCLUDE})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(${A_FOR} ${name})
endfunction()
