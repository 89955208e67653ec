# SPDX-License-Identifier: GPL-3.0-or-later
# A brief run of one benchmark program (PROGRAM): each of its benchmarks
# once, at the first arguments it lists, for the least time, in one process.
# It fails when the program does not end within SECONDS, or ends with any
# other status than 0: a crash (at exit too), a question nobody answers, a
# wrong argument.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --benchmark_list_tests=true
  OUTPUT_VARIABLE listed RESULT_VARIABLE status TIMEOUT ${SECONDS})
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} did not list its benchmarks: ${status}")
endif()

# The first instance of each benchmark, its name taken as it stands.
string(REPLACE "\n" ";" names "${listed}")
set(families "")
set(chosen "")
foreach(name IN LISTS names)
  if(NOT name MATCHES "^[A-Za-z_]")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" family "${name}")
  if(family IN_LIST families)
    continue()
  endif()
  list(APPEND families "${family}")
  string(REGEX REPLACE "([].^$|?*+(){}[])" "\\\\\\1" literal "${name}")
  list(APPEND chosen "${literal}")
endforeach()
if(NOT chosen)
  message(FATAL_ERROR "${PROGRAM} lists no benchmark:\n${listed}")
endif()
list(JOIN chosen "|" alternatives)

execute_process(COMMAND "${PROGRAM}" "--benchmark_filter=^(${alternatives})$" --benchmark_min_time=0
  --benchmark_repetitions=1
  RESULT_VARIABLE status TIMEOUT ${SECONDS})
if(NOT status STREQUAL "0")
  list(JOIN families ", " run)
  message(FATAL_ERROR "${PROGRAM} ended with \"${status}\" (the run of ${run})")
endif()
