# Small helpers shared by the folders' CMakeLists.

# daskeno_library(NAME FOLDER [LIBS ...]): a static library from every .cpp in FOLDER.
function(daskeno_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# daskeno_public_headers(HEADER...): the headers of the current folder that
# another deliverable (tools/, snapshot/, outside/) may include; every other
# header of the folder is internal to its subsystem. The platform layer and
# interfaces/ are open to all. A tools test holds those folders to this list.
function(daskeno_public_headers)
  foreach(header ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "declared public header ${CMAKE_CURRENT_SOURCE_DIR}/${header} does not exist")
    endif()
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    set_property(GLOBAL APPEND PROPERTY DASKENO_PUBLIC_HEADERS ${path})
  endforeach()
endfunction()

# daskeno_platform_part(NAME [LIBS ...]): one folder of the platform layer. Its
# code goes into the one shared platform library (platform/CMakeLists.txt), and
# NAME is only a name for that library, so whatever links a part of the layer
# shares the process's single copy of it. LIBS are the system libraries the
# folder's code calls; they stay usable by what links NAME, as before.
function(daskeno_platform_part name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name}_parts OBJECT ${srcs})
  target_include_directories(${name}_parts PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_parts PUBLIC ${ARG_LIBS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE DaskenoPlatform ${ARG_LIBS})
endfunction()

# daskeno_module(NAME [LIBS ...]): a module library NAME.so in the program folder,
# built from every .cpp in the current folder.
function(daskeno_module name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} MODULE ${srcs})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# daskeno_tests(FOLDER_NAME [LIBS ...]): test programs from the .cpp files of the
# current folder. The file name's suffix picks the CTest label:
#   *_tools_test.cpp -> tools (real external programs)
#   *_gui_test.cpp   -> gui   (headless window backend)
#   *_x11_test.cpp   -> x11   (under xvfb-run)
#   *_test.cpp       -> unit
# One program per label keeps the number of links small. DASKENO_TEST_LABELS
# limits which labels are built at all (the sanitizer tree needs only unit and gui).
set(DASKENO_TEST_LABELS "unit;tools;gui;x11" CACHE STRING "Test labels to build")
# test_programs builds every test program and what each one needs to run, and
# nothing else: the sanitizer pass builds only that.
add_custom_target(test_programs)
function(daskeno_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(label ${DASKENO_TEST_LABELS})
    set(srcs "")
    foreach(f ${all})
      get_filename_component(n ${f} NAME)
      if(label STREQUAL "unit")
        if(NOT n MATCHES "_(tools|gui|x11)_test\\.cpp$")
          list(APPEND srcs ${f})
        endif()
      elseif(n MATCHES "_${label}_test\\.cpp$")
        list(APPEND srcs ${f})
      endif()
    endforeach()
    if(srcs)
      set(exe test_${folder}_${label})
      file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
      add_executable(${exe} ${srcs} ${support})
      set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      target_compile_definitions(${exe} PRIVATE
        DASKENO_BIN_DIR="${DASKENO_BIN_DIR}"
        DASKENO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        DASKENO_TEST_DIR="${CMAKE_BINARY_DIR}/tests")
      target_link_libraries(${exe} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
      # The test framework's header is most of a test file's parse: the first
      # test program precompiles it and every other one reuses that copy.
      get_property(pch_host GLOBAL PROPERTY DASKENO_TEST_PCH_HOST)
      if(pch_host)
        target_precompile_headers(${exe} REUSE_FROM ${pch_host})
      else()
        target_precompile_headers(${exe} PRIVATE
          <gtest/gtest.h> <algorithm> <chrono> <filesystem> <fstream> <functional> <string> <thread> <vector>)
        set_property(GLOBAL PROPERTY DASKENO_TEST_PCH_HOST ${exe})
      endif()
      # ccache passes by every compile that uses a precompiled header unless
      # told that the header's macros and time stamps need no check of its own.
      if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        set_property(TARGET ${exe} PROPERTY CXX_COMPILER_LAUNCHER
          env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
      endif()
      add_dependencies(test_programs ${exe})
      # Tools the tests start keep the tests' priority instead of the idle one
      # the program gives them, so that other work on the machine cannot
      # starve them (platform/system/child_process.h).
      set(test_environment ENVIRONMENT DASKENO_CHILDREN_AT_OWN_PRIORITY=1)
      if(label STREQUAL "x11")
        # One display for all: windows of tests running side by side would
        # cover each other in screenshots and catch each other's input.
        gtest_discover_tests(${exe} PROPERTIES LABELS ${label} RESOURCE_LOCK x_display ${test_environment} DISCOVERY_TIMEOUT 60)
      else()
        gtest_discover_tests(${exe} PROPERTIES LABELS ${label} ${test_environment} DISCOVERY_TIMEOUT 60)
      endif()
    endif()
  endforeach()
endfunction()
