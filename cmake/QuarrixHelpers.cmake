# SPDX-License-Identifier: GPL-3.0-or-later

# Warnings for our own code only; third-party headers come in as SYSTEM.
function(quarrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# One shared library per deliverable. Symbols are hidden unless exported.
function(quarrix_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  quarrix_warnings(${target})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET default
    VISIBILITY_INLINES_HIDDEN OFF)
  # The dynamic section lists every deliverable the target links, used or
  # not yet, so that the link graph can be checked.
  target_link_options(${target} PRIVATE LINKER:--no-as-needed)
endfunction()

# Every test and benchmark of a run keeps what it writes in folders of the
# run's own under the build folder: its temporary files (TMPDIR), the user's
# data folder (where an untitled project logs), both of which the run's
# check finds empty at the end, Qt's run-time folder and the settings Qt
# keeps for the user (the file dialogs' history, the colour dialog's
# colours), so that nothing reaches the shared temporary folder or the
# user's own.
set(QUARRIX_TEST_RUN_DIR ${CMAKE_BINARY_DIR}/test-run)
function(quarrix_test_run_folders test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "TMPDIR=${QUARRIX_TEST_RUN_DIR}/tmp"
    "XDG_DATA_HOME=${QUARRIX_TEST_RUN_DIR}/data"
    "XDG_RUNTIME_DIR=${QUARRIX_TEST_RUN_DIR}/runtime"
    "XDG_CONFIG_HOME=${QUARRIX_TEST_RUN_DIR}/config")
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED TestRunFolders)
endfunction()

# A GoogleTest program registered with CTest. Widget tests run offscreen.
function(quarrix_test target)
  cmake_parse_arguments(ARG "OFFSCREEN;XVFB" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  quarrix_warnings(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  # Helpers every test program may use (a full disk made portable, ...).
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(NOT ARG_SOURCES MATCHES "main\\.cpp")
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set(env "QUARRIX_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(ARG_OFFSCREEN)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(ARG_XVFB)
    find_program(XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME ${target} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${target} COMMAND ${target})
  endif()
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  quarrix_test_run_folders(${target})
endfunction()
