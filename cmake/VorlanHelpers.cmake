# Shared helpers for the folder libraries, their tests and the fuzz targets.

# add_folder_tests(<name> [WIDGETS] SOURCES ... LIBS ...)
# One gtest executable per folder under test, its cases discovered by CTest.
# WIDGETS gives the binary a main that creates the QApplication first.
function(add_folder_tests name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE vorlan_widgettestmain)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest vorlan_testsupport)
  target_compile_definitions(${name} PRIVATE
    VORLAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VORLAN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    VORLAN_CHECKS_DIR="${PROJECT_SOURCE_DIR}/tests/checks")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()

# add_fuzz_target(<Reader> SOURCES ... LIBS ... CORPUS dir...)
# Builds tests/fuzz/<Reader>_fuzz.cpp either against libFuzzer or against the
# plain replay main, and registers a CTest that replays the seed corpus.
function(add_fuzz_target reader)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  set(target fuzz_${reader})
  if(VORLAN_LIBFUZZER)
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(NOT VORLAN_LIBFUZZER)
    add_test(NAME fuzz_replay.${reader} COMMAND ${target} ${ARG_CORPUS})
    set_tests_properties(fuzz_replay.${reader} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
