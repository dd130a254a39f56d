# One ctest entry per test suite of a GoogleTest binary, found when ctest starts (as
# gtest_discover_tests' PRE_TEST mode finds single tests). A process per suite instead of per test:
# each start of the test binary loads the framework, its fonts and its message thread, which costs
# more than most tests themselves. A failing entry's output names the test that failed.
#
#   nv_add_gtest_suites(TARGET [PROPERTIES name value ...])

set(NV_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAtTestTime.cmake")

function(nv_add_gtest_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(nv_gtest_binary [==[$<TARGET_FILE:${target}>]==])
set(nv_gtest_properties [==[${arg_PROPERTIES}]==])
include([==[${NV_GTEST_SUITES_SCRIPT}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
