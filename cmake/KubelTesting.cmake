# kubel_add_test(NAME name SOURCES ... [LIBS ...] [QT] [NEEDS target ...])
#
# One test program per module. GoogleTest programs link gtest_main unless
# they bring their own main (MAIN); Qt Test programs (QT) bring their own.
# Every test runs with the offscreen Qt platform and knows where the built
# programs are (KUBEL_BIN_DIR), so that it can start kubel-sim or a program.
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
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
