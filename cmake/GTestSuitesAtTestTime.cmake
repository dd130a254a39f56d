# Run by ctest as it starts (see GTestSuites.cmake): lists the binary's tests and adds one entry a
# suite, "Suite.*", running that suite alone. Reads nv_gtest_binary and nv_gtest_properties.

if(NOT EXISTS "${nv_gtest_binary}")
    add_test(NOT_BUILT "${nv_gtest_binary}")
    return()
endif()

execute_process(COMMAND "${nv_gtest_binary}" --gtest_list_tests
    OUTPUT_VARIABLE nv_listing
    ERROR_VARIABLE nv_listing_error
    RESULT_VARIABLE nv_listing_result)
if(NOT nv_listing_result EQUAL 0)
    message(FATAL_ERROR "${nv_gtest_binary} did not list its tests (${nv_listing_result}):\n${nv_listing_error}")
endif()

# The listing: a suite's line ("Suite." or "Prefix/Suite.", maybe a "# TypeParam" comment after it),
# then its tests indented by two spaces. A suite whose tests are all disabled gets no entry.
string(REPLACE ";" "\\;" nv_listing "${nv_listing}")
string(REPLACE "\n" ";" nv_lines "${nv_listing}")
set(nv_suite "")
set(nv_suites "")
foreach(nv_line IN LISTS nv_lines)
    if(nv_line MATCHES "^([^ #][^ ]*)\\.")
        set(nv_suite "${CMAKE_MATCH_1}")
    elseif(nv_line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT nv_suite MATCHES "^DISABLED_")
        list(APPEND nv_suites "${nv_suite}")
    endif()
endforeach()
list(REMOVE_DUPLICATES nv_suites)

foreach(nv_suite IN LISTS nv_suites)
    add_test("${nv_suite}.*" "${nv_gtest_binary}" "--gtest_filter=${nv_suite}.*")
    if(nv_gtest_properties)
        set_tests_properties("${nv_suite}.*" PROPERTIES ${nv_gtest_properties})
    endif()
endforeach()
