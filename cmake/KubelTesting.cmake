include(GoogleTest)

# The tests that wait in real time (a pseudo-terminal, kubel-sim, tmux, an
# X server), by program: a regular expression over "Suite.Test". They carry
# the label "realtime"; only they are run again when they fail (./dev test),
# and by name. Every other test waits on the injected clock only.
set(KUBEL_REALTIME_TESTS
  serial_tests "SimExchange|PtyPort"
  tovk_device_tests "PtyLink|LateAnswerPty"
  tovk_runner_tests "TovkRun"
  tovk_record_tests "TovkRecord"
  tovk_app_tests "TovkLink|TovkCommandLine"
  tovk_shell_tests "LinkCheckDialog"
  tovk_program_ui_tests "EndToEnd"
  tovk_interpreter_ui_tests "RunDialogOnKubelSim"
  korvel_compiler_tests "SimDownload"
  kubel_sim_tests "SimProgram"
  korvel_textui_tests "TmuxDemo"
  korvel_workbench_tests "TmuxWorkbench"
  korvel_terminal_tests ".*")

# kubel_add_test(NAME name SOURCES ... [LIBS ...] [QT] [MAIN] [NEEDS target ...] [TIMEOUT seconds])
#
# One test program per module. GoogleTest programs link gtest_main unless
# they bring their own main (MAIN); Qt Test programs (QT) bring their own.
# Every test runs with the offscreen Qt platform and knows where the built
# programs are (KUBEL_BIN_DIR), so that it can start kubel-sim or a program.
#
# Each GoogleTest test is an entry of its own, named "program.Suite.Test",
# so that ctest reports which test failed, and the label "realtime" goes to
# the tests that KUBEL_REALTIME_TESTS names.
function(kubel_add_test)
  if(NOT KUBEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;MAIN" "NAME;TIMEOUT" "SOURCES;LIBS;NEEDS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KUBEL_TEST_DIR})
  target_compile_definitions(${T_NAME} PRIVATE
    KUBEL_BIN_DIR="${KUBEL_BIN_DIR}"
    KUBEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test)
  elseif(T_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main GTest::gmock)
  endif()
  if(T_NEEDS)
    add_dependencies(${T_NAME} ${T_NEEDS})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  set(realtime "")
  list(FIND KUBEL_REALTIME_TESTS ${T_NAME} at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET KUBEL_REALTIME_TESTS ${at} realtime)
  endif()

  if(T_QT)
    # A Qt Test program is one entry.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
    if(realtime)
      set_tests_properties(${T_NAME} PROPERTIES LABELS realtime)
    endif()
    return()
  endif()

  # The program lists its tests when ctest starts, in the same environment
  # as it runs them (a Qt program needs its offscreen platform for both).
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "env;${environment}")
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
  if(realtime)
    # The names are known only once the program has listed them, when ctest
    # starts; this file runs after the list has been read.
    set(labels "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_realtime_labels.cmake")
    file(WRITE "${labels}"
      "foreach(test IN LISTS ${T_NAME}_TESTS)\n"
      "  if(test MATCHES \"^${T_NAME}\\\\.([^./]*/)?(${realtime})\")\n"
      "    set_tests_properties(\"\${test}\" PROPERTIES LABELS realtime)\n"
      "  endif()\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels}")
  endif()
endfunction()

# kubel_add_desktop_test(NAME name SCRIPT script [TIMEOUT seconds])
#
# A shell script that drives the real tovk on an X display of its own
# (Xvfb with openbox), given tovk's path; it exits 77 when a tool it needs
# is missing. Such a test waits in real time: it carries the label realtime.
function(kubel_add_desktop_test)
  if(NOT KUBEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(D "" "NAME;SCRIPT;TIMEOUT" "" ${ARGN})
  if(NOT D_TIMEOUT)
    set(D_TIMEOUT 120)
  endif()
  add_test(NAME ${D_NAME} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/${D_SCRIPT} $<TARGET_FILE:tovk>)
  set_tests_properties(${D_NAME} PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT ${D_TIMEOUT}
    LABELS realtime
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8")
endfunction()
