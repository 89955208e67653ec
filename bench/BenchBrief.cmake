# SPDX-License-Identifier: GPL-3.0-or-later
# A brief run of one benchmark program (PROGRAM): each of its benchmarks
# once, at the first arguments it lists, for the least time, in one process.
# It fails when the program does not end within SECONDS, or ends with any
# other status than 0: a crash (at exit too), a question nobody answers, a
# wrong argument; and when a benchmark measured nothing: one that skipped
# (the view without a display, a refused step) or did not run. The
# program's own report of the run goes to REPORT (JSON), read here: a
# benchmark run by hand that skips still ends with 0.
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

file(REMOVE "${REPORT}")
execute_process(COMMAND "${PROGRAM}" "--benchmark_filter=^(${alternatives})$" --benchmark_min_time=0
  --benchmark_repetitions=1 "--benchmark_out=${REPORT}" --benchmark_out_format=json
  RESULT_VARIABLE status TIMEOUT ${SECONDS})
if(NOT status STREQUAL "0")
  list(JOIN families ", " run)
  message(FATAL_ERROR "${PROGRAM} ended with \"${status}\" (the run of ${run})")
endif()

# Every chosen benchmark reported, none with an error (SkipWithError).
file(READ "${REPORT}" report)
string(JSON count ERROR_VARIABLE unread LENGTH "${report}" benchmarks)
if(unread)
  message(FATAL_ERROR "${PROGRAM} wrote no report of its run to ${REPORT}: ${unread}")
endif()
set(skipped "")
set(ran "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${report}" benchmarks ${i} run_name)
    string(REGEX MATCH "^[^/]+" family "${name}")
    list(APPEND ran "${family}")
    string(JSON error ERROR_VARIABLE none GET "${report}" benchmarks ${i} error_occurred)
    if(NOT none AND error)
      string(JSON why GET "${report}" benchmarks ${i} error_message)
      list(APPEND skipped "${name}: ${why}")
    endif()
  endforeach()
endif()
set(missing "")
foreach(family IN LISTS families)
  if(NOT family IN_LIST ran)
    list(APPEND missing "${family}")
  endif()
endforeach()
if(skipped OR missing)
  list(LENGTH families chosen)
  list(LENGTH skipped skips)
  list(LENGTH missing absent)
  math(EXPR empty "${skips} + ${absent}")
  set(text "${PROGRAM}: ${empty} of its ${chosen} benchmarks measured nothing:")
  foreach(line IN LISTS skipped)
    string(APPEND text "\n  skipped ${line}")
  endforeach()
  foreach(family IN LISTS missing)
    string(APPEND text "\n  did not run ${family}")
  endforeach()
  message(FATAL_ERROR "${text}")
endif()
