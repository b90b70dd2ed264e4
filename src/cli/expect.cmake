# Runs one tessel-cli command line and checks its exit status and output.
# ctest's own PASS_REGULAR_EXPRESSION ignores the exit status and WILL_FAIL
# takes any non-zero one, a crash included; the tool promises exactly 2 for
# a usage error, so that is checked here.
#
#   cmake -DCLI=<tessel-cli> -DARGS=<a;b> -DRC=<status>
#         [-DOUT_FIRST_LINE=<line> | -DOUT_FILE=<file>] [-DERR=<line>] -P expect.cmake
#
# OUT_FILE holds the whole of stdout, byte for byte. Without OUT_FIRST_LINE
# or OUT_FILE stdout must be empty; without ERR stderr must be.

execute_process(COMMAND "${CLI}" ${ARGS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(problems "")
if(NOT rc STREQUAL RC)
  string(APPEND problems "exit status ${rc}, expected ${RC}\n")
endif()

if(DEFINED OUT_FILE)
  file(READ "${OUT_FILE}" expected_out)
  if(NOT out STREQUAL expected_out)
    string(APPEND problems "stdout differs from ${OUT_FILE}\n")
  endif()
elseif(DEFINED OUT_FIRST_LINE)
  string(FIND "${out}" "\n" eol)
  if(eol LESS 0)
    set(first "${out}")
  else()
    string(SUBSTRING "${out}" 0 ${eol} first)
  endif()
  if(NOT first STREQUAL OUT_FIRST_LINE)
    string(APPEND problems "first line of stdout is '${first}', expected '${OUT_FIRST_LINE}'\n")
  endif()
elseif(NOT out STREQUAL "")
  string(APPEND problems "stdout should be empty\n")
endif()

if(DEFINED ERR)
  if(NOT err STREQUAL "${ERR}\n")
    string(APPEND problems "stderr should be exactly '${ERR}' and a newline\n")
  endif()
elseif(NOT err STREQUAL "")
  string(APPEND problems "stderr should be empty\n")
endif()

if(problems)
  message(FATAL_ERROR "tessel-cli ${ARGS}:\n${problems}--- stdout:\n${out}--- stderr:\n${err}")
endif()
