# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of a test run (FOLDER): MODE=prepare empties them before the
# first test; MODE=check lists every file or folder a test left in the
# temporary one and fails when there is any. What is found stays for a look
# until the next run empties it.
cmake_minimum_required(VERSION 3.25)

set(temporary "${FOLDER}/tmp")
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${temporary}" "${FOLDER}/config" "${FOLDER}/runtime")
  # Qt takes a run-time folder only when its owner alone may enter it.
  file(CHMOD "${FOLDER}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
elseif(MODE STREQUAL "check")
  if(NOT IS_DIRECTORY "${temporary}")
    message(FATAL_ERROR "The test run's temporary folder ${temporary} is gone.")
  endif()
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${temporary}" "${temporary}/*")
  if(left)
    list(SORT left)
    list(LENGTH left count)
    list(JOIN left "\n  " lines)
    message(FATAL_ERROR "The tests left ${count} files and folders in ${temporary}:\n  ${lines}")
  endif()
  message(STATUS "The tests left nothing in ${temporary}.")
else()
  message(FATAL_ERROR "MODE is prepare or check, not \"${MODE}\".")
endif()
