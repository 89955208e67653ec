# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of a test run (FOLDER): MODE=prepare empties them before the
# first test; MODE=check lists every file or folder a test or a benchmark
# left in the temporary folder or in the user's data folder of the run, and
# fails when there is any. What is found stays for a look until the next run
# empties it.
cmake_minimum_required(VERSION 3.25)

set(temporary "${FOLDER}/tmp")
set(data "${FOLDER}/data")
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${temporary}" "${data}" "${FOLDER}/config" "${FOLDER}/runtime")
  # Qt takes a run-time folder only when its owner alone may enter it.
  file(CHMOD "${FOLDER}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
elseif(MODE STREQUAL "check")
  set(failed "")
  foreach(folder IN ITEMS "${temporary}" "${data}")
    if(NOT IS_DIRECTORY "${folder}")
      string(APPEND failed "The test run's folder ${folder} is gone.\n")
      continue()
    endif()
    file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
    if(left)
      list(SORT left)
      list(LENGTH left count)
      list(JOIN left "\n  " lines)
      string(APPEND failed "The run left ${count} files and folders in ${folder}:\n  ${lines}\n")
    else()
      message(STATUS "The run left nothing in ${folder}.")
    endif()
  endforeach()
  if(failed)
    message(FATAL_ERROR "${failed}")
  endif()
else()
  message(FATAL_ERROR "MODE is prepare or check, not \"${MODE}\".")
endif()
