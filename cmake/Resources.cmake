# The program's own embedded files (the two recorded metronome clicks and the pictures), reached
# through "NorvalentoResources.h": namespace NorvalentoResources, a file "name.ext" becomes name_ext
# and name_extSize. resources/clicks/make_clicks.sh re-authors the clicks;
# resources/pictures/make_runner_sheet.py draws the play-head runner's frames. The fuzzers' own build
# includes this file too, so paths start from this file's folder.

set(NV_RESOURCE_FILES
    "${CMAKE_CURRENT_LIST_DIR}/../resources/clicks/accent_click.wav"
    "${CMAKE_CURRENT_LIST_DIR}/../resources/clicks/beat_click.wav"
    "${CMAKE_CURRENT_LIST_DIR}/../resources/pictures/runner_sheet.png")

juce_add_binary_data(norvalento_resources
    HEADER_NAME NorvalentoResources.h
    NAMESPACE NorvalentoResources
    SOURCES ${NV_RESOURCE_FILES})

# The generator only watches its list of inputs; an edited file must rebuild the data too.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_norvalento_resources/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${NV_RESOURCE_FILES})

target_link_libraries(norvalento_app PRIVATE norvalento_resources)
