# Writes the CTest entries of tessel_ui_tests, one per test class that the
# program lists, each running the program with that class alone:
#
#   cmake -DPROGRAM=... -DOUT=... -DTIMEOUT=... -P UiTestEntries.cmake
#
# The build runs it after every link, so the entries follow the classes.
execute_process(COMMAND "${PROGRAM}" --list
  OUTPUT_VARIABLE classes RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR classes STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --list failed (${status}): ${errors}")
endif()
string(REGEX REPLACE "\n$" "" classes "${classes}")
string(REPLACE "\n" ";" classes "${classes}")

set(entries "")
foreach(class IN LISTS classes)
  string(APPEND entries
    "add_test([==[tessel_ui_tests.${class}]==] [==[${PROGRAM}]==])\n"
    "set_tests_properties([==[tessel_ui_tests.${class}]==] PROPERTIES\n"
    "  ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;QTEST_DISABLE_STACK_DUMP=1;TESSEL_UI_TESTS=${class}]==]\n"
    "  TIMEOUT ${TIMEOUT})\n")
endforeach()
file(WRITE "${OUT}" "${entries}")
