# The tests of the Windows build, run under Wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR;
# `make test` starts one wineserver for all of them): the platform layer's unit tests, with
# GoogleTest built by the same toolchain from Debian's source of it, and every end-to-end case
# against wirebrief.exe and wirebrief-diff.exe with the same expected files as on Linux.
set(WIREBRIEF_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (package googletest)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${WIREBRIEF_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(wirebrief_platform_tests ${CMAKE_SOURCE_DIR}/tests/unit/platform_test.cpp)
target_link_libraries(wirebrief_platform_tests PRIVATE wirebrief_base gtest gtest_main)
add_test(NAME platform COMMAND wirebrief_platform_tests)

find_program(WIREBRIEF_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME end_to_end
    COMMAND ${WIREBRIEF_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tests/e2e/run_cases.py
            --schema ${CMAKE_SOURCE_DIR}/schema/wirebrief-document.schema.json
            --system windows --runner ${CMAKE_CROSSCOMPILING_EMULATOR}
            --binary $<TARGET_FILE:wirebrief> --cases ${CMAKE_SOURCE_DIR}/tests/e2e/cases)
set_tests_properties(end_to_end PROPERTIES TIMEOUT 1200)
add_test(NAME diff_end_to_end
    COMMAND ${WIREBRIEF_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tests/e2e/run_diff_cases.py
            --schema ${CMAKE_SOURCE_DIR}/schema/wirebrief-changes.schema.json
            --system windows --runner ${CMAKE_CROSSCOMPILING_EMULATOR}
            --binary $<TARGET_FILE:wirebrief-diff> --cases ${CMAKE_SOURCE_DIR}/tests/e2e/diff_cases)
set_tests_properties(diff_end_to_end PROPERTIES TIMEOUT 600)
