# The program's own embedded files (the two recorded metronome clicks, the roll's tool pictures and
# palette icons, and the play-head runner's frames), reached through "NorvalentoResources.h":
# namespace NorvalentoResources, a file "name.ext" becomes name_ext and name_extSize.
# resources/clicks/make_clicks.sh re-authors the clicks, resources/tools/make_tool_pictures.sh the
# tool pictures (the icons are hand-written), resources/pictures/make_runner_sheet.py the runner.

# Found from this file, so that the fuzzing build (its own project) takes the same files.
get_filename_component(NV_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../resources" ABSOLUTE)

file(GLOB NV_TOOL_PICTURES CONFIGURE_DEPENDS
    "${NV_RESOURCE_DIR}/tools/*.png"
    "${NV_RESOURCE_DIR}/tools/*.svg")
list(SORT NV_TOOL_PICTURES)

set(NV_RESOURCE_FILES
    "${NV_RESOURCE_DIR}/clicks/accent_click.wav"
    "${NV_RESOURCE_DIR}/clicks/beat_click.wav"
    "${NV_RESOURCE_DIR}/pictures/runner_sheet.png"
    ${NV_TOOL_PICTURES})

juce_add_binary_data(norvalento_resources
    HEADER_NAME NorvalentoResources.h
    NAMESPACE NorvalentoResources
    SOURCES ${NV_RESOURCE_FILES})

# The generator only watches its list of inputs; an edited file must rebuild the data too.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_norvalento_resources/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${NV_RESOURCE_FILES})

# A build of only part of the program (the ThreadSanitizer one) links the data where it needs it.
if(TARGET norvalento_app)
    target_link_libraries(norvalento_app PRIVATE norvalento_resources)
endif()
