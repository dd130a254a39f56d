# Small builds of the code where arithmetic on odd input could go wrong, with its tests, under a
# sanitizer: the note model, the note body builders (curves without span) and the expression
# panel's lane maps and curve sampling (deep zooms and lanes far from the view), and the play-head
# runner (before beat 0, on a zero-length note), the typed pitch reader (texts of any length) and
# the dismissal of a transform dialog from its own callback (its deletion waits for the loop), and
# the readers of files from outside: the regular-file gate over every hostile kind of path, the
# depth-limited JSON reader and the overlay's PNG and JPEG decoder over every damaged byte.
# The sanitizers need no instrumented dependencies, so these link the project's JUCE library as
# built and compile only the listed sources again; scripts/test.sh builds them and ctest runs them.

set(NV_SANITIZED_SOURCES
    "${NV_SRC}/roll/view/notes/CurveNoteBody.cpp"
    "${NV_SRC}/roll/view/notes/ExpressionGradient.cpp"
    "${NV_SRC}/roll/view/notes/ExpressionGradientFill.cpp"
    "${NV_SRC}/roll/view/notes/ExpressionGradientMap.cpp"
    "${NV_SRC}/transforms/GradientPresets.cpp"
    "${NV_SRC}/roll/view/notes/NoteBodyGeometry.cpp"
    "${NV_SRC}/roll/view/notes/NoteBodyScratch.cpp"
    "${NV_SRC}/roll/view/notes/PlainNoteBody.cpp"
    "${NV_SRC}/roll/view/notes/RibbonShaping.cpp"
    "${NV_SRC}/roll/view/RollGeometry.cpp"
    "${NV_SRC}/roll/view/panel/ExpressionLaneMaps.cpp"
    "${NV_SRC}/roll/view/panel/ExpressionLaneCurves.cpp"
    "${NV_SRC}/roll/view/overlays/RollRunner.cpp"
    "${NV_SRC}/roll/view/PitchText.cpp"
    "${NV_SRC}/roll/view/RollScale.cpp"
    "${NV_SRC}/platform/RegularFile.cpp"
    "${NV_SRC}/io/UntrustedJson.cpp"
    "${NV_SRC}/io/PictureDecoding.cpp")

set(NV_SANITIZED_TESTS
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/notes/CurveNoteBodyTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/notes/ExpressionGradientTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/notes/NoteBodyZeroSpanTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/notes/PlainNoteBodyTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/panel/ExpressionLaneMapsTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/panel/ExpressionLaneCurvesTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/overlays/RollRunnerTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/roll/view/PitchTextTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/transforms/DismissTransformDialogTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/support/HostileFiles.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/platform/RegularFileTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/io/PictureDecodingTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/io/UntrustedJsonTest.cpp")

# One sanitized test binary: its target, the -fsanitize checks, its ctest name and environment.
function(nv_sanitized_tests target checks test_name environment)
    add_executable(${target} ${NV_ENGINE_SOURCES} ${NV_SANITIZED_SOURCES} ${NV_SANITIZED_TESTS})
    target_include_directories(${target} PRIVATE "${NV_SRC}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
    target_link_libraries(${target} PRIVATE juce_modules norvalento_resources GTest::gtest_main)
    target_precompile_headers(${target} PRIVATE
        "${NV_SRC}/pch/EnginePch.h" <juce_graphics/juce_graphics.h> <gtest/gtest.h>)
    target_compile_options(${target} PRIVATE
        -fsanitize=${checks} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1 -O1)
    target_link_options(${target} PRIVATE -fsanitize=${checks})
    nv_warnings(${target})
    nv_unity_batches(${target} "${CMAKE_SOURCE_DIR}" ${NV_ENGINE_SOURCES} ${NV_SANITIZED_SOURCES} ${NV_SANITIZED_TESTS})

    add_test(NAME ${test_name} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "${environment}" RESOURCE_GROUPS cpu:1)
endfunction()
