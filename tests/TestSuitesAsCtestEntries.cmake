# Read by ctest as it starts (the test directory's TEST_INCLUDE_FILES): one ctest entry for each
# test suite of the test binary, running the suite's tests in one process.
#
# A process of its own for every test spent more time starting than testing: each one loads the
# fonts, the look and the message loop again, some 0.5 s, while most tests take a few
# milliseconds. A suite's tests share a fixture and a subject, so a fault that leaks between them
# is one to find, not to hide by a process each. `ctest -R NoteStore` still picks them by name;
# a failed entry names its suite, and its output names the failing test.
#
# Set by the file that includes this one: NV_TEST_BINARY, NV_TEST_TIMEOUT, and NV_LONG_SUITES, the
# suites that take far longer than the rest: started first, so that none of them is left running
# alone at the end of a clean run, which has no earlier timings to go by.

execute_process(COMMAND "${NV_TEST_BINARY}" --gtest_list_tests
    OUTPUT_VARIABLE nv_listing
    ERROR_VARIABLE nv_listing_error
    RESULT_VARIABLE nv_listing_status)

if(NOT nv_listing_status EQUAL 0)
    # An entry that fails and says why, so that a binary that cannot list its tests fails the run
    # instead of running none.
    add_test(norvalento_tests_listing "${NV_TEST_BINARY}" --gtest_list_tests)
    return()
endif()

# The listing: a suite's line "Suite." (a typed suite adds "  # TypeParam = ..."), then its
# tests, each indented by two spaces.
string(REPLACE "\n" ";" nv_lines "${nv_listing}")
foreach(nv_line IN LISTS nv_lines)
    if(nv_line MATCHES "^([^ ]+)\\.")
        set(nv_suite "${CMAKE_MATCH_1}")
        add_test("${nv_suite}" "${NV_TEST_BINARY}" "--gtest_filter=${nv_suite}.*")
        set_tests_properties("${nv_suite}" PROPERTIES
            RESOURCE_GROUPS "cpu:1"
            TIMEOUT "${NV_TEST_TIMEOUT}"
            # A suite whose every test skipped itself (no display, no plug-in) shows as skipped.
            ENVIRONMENT "NV_ALL_SKIPPED_EXIT_CODE=77"
            SKIP_RETURN_CODE 77)
        list(FIND NV_LONG_SUITES "${nv_suite}" nv_long)
        if(nv_long GREATER -1)
            set_tests_properties("${nv_suite}" PROPERTIES COST 500)
        endif()
    endif()
endforeach()
