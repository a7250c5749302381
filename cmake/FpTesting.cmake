# Test helpers. Under the win32 preset a test runs under Wine through the cross-compiling
# emulator (scripts/wine); each test has a time limit, so a hang or a stray message box fails it.

set(FP_TEST_TIMEOUT 120 CACHE STRING "Default time limit of one test, in seconds")
# Programs under an emulator start slower and share the machine with their Wine services, and a
# slow or loaded machine must not turn into failed tests: there every limit is stretched. A limit
# only has to catch a hang.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(fp_default_time_scale 4)
else()
  set(fp_default_time_scale 1)
endif()
set(FP_TEST_TIME_SCALE ${fp_default_time_scale} CACHE STRING "Factor applied to every test's time limit")

# fp_set_test_timeout(<test> [<seconds>]): the test's time limit, FP_TEST_TIMEOUT by default,
# stretched by FP_TEST_TIME_SCALE.
function(fp_set_test_timeout test)
  set(seconds ${FP_TEST_TIMEOUT})
  if(ARGC GREATER 1)
    set(seconds ${ARGV1})
  endif()
  math(EXPR seconds "${seconds} * ${FP_TEST_TIME_SCALE}")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
endfunction()

# GoogleTest from source, built with this project's compiler and flags.
function(fp_use_googletest)
  if(TARGET GTest::gtest_main)
    return()
  endif()
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Not our code: GCC 12 reports false positives in it.
  foreach(target gtest gtest_main gmock gmock_main)
    target_compile_options(${target} PRIVATE -w)
  endforeach()
endfunction()

# fp_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>]
#             [LOCKS <resources...>] [ENV <VAR=value...>] [LABELS <labels...>])
# A GoogleTest program registered as one CTest test. LOCKS names resources (the sensor
# registry, the simulated module) that two tests must not use at the same time.
function(fp_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LOCKS;ENV;LABELS" ${ARGN})
  fp_use_googletest()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main fp_warnings)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  fp_set_test_timeout(${T_NAME} ${T_TIMEOUT})
  if(T_LOCKS)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
  if(T_ENV)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# fp_add_fuzzer(NAME <name> SOURCES <files...> [LIBS <targets...>] [CORPUS <dir>])
# A libFuzzer target; CTest gives it a short run (FP_FUZZ_SECONDS, 20 by default).
set(FP_FUZZ_SECONDS 20 CACHE STRING "Length of the short fuzzing run that CTest does, in seconds")
function(fp_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} fp_warnings)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
  file(MAKE_DIRECTORY ${work})
  set(seeds)
  if(F_CORPUS)
    set(seeds ${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME}
           COMMAND ${F_NAME} -max_total_time=${FP_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=0 ${work} ${seeds})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()
