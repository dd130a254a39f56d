# The interface's typefaces are dependencies, embedded unmodified as binary data from where their
# packages install them (scripts/deps.sh installs both): Jura from Debian's fonts-jura, Saira
# SemiCondensed from the npm package @fontsource/saira-semi-condensed. Both are under the SIL Open
# Font Licence, whose texts are copied next to the built binaries.

if(DEFINED ENV{NV_NPM_PREFIX})
    set(nv_npm_default "$ENV{NV_NPM_PREFIX}")
else()
    set(nv_npm_default "$ENV{HOME}/.cache/norvalento-npm")
endif()
set(NV_NPM_PREFIX "${nv_npm_default}" CACHE PATH
    "Where scripts/deps.sh installs the npm packages the build takes files from")

set(NV_JURA_DIR "/usr/share/fonts/opentype/jura")
set(NV_SAIRA_DIR "${NV_NPM_PREFIX}/node_modules/@fontsource/saira-semi-condensed")

set(NV_FONT_FILES
    "${NV_JURA_DIR}/Jura-Medium.otf"
    "${NV_JURA_DIR}/Jura-SemiBold.otf"
    "${NV_JURA_DIR}/Jura-Bold.otf"
    "${NV_SAIRA_DIR}/files/saira-semi-condensed-latin-400-normal.woff"
    "${NV_SAIRA_DIR}/files/saira-semi-condensed-latin-600-normal.woff"
    "${NV_SAIRA_DIR}/files/saira-semi-condensed-latin-700-normal.woff")
set(NV_JURA_LICENCE "/usr/share/doc/fonts-jura/copyright")
set(NV_SAIRA_LICENCE "${NV_SAIRA_DIR}/LICENSE")

foreach(file IN LISTS NV_FONT_FILES NV_JURA_LICENCE NV_SAIRA_LICENCE)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "Missing ${file}: run scripts/deps.sh to install the fonts")
    endif()
endforeach()

juce_add_binary_data(norvalento_fonts
    HEADER_NAME NorvalentoFonts.h
    NAMESPACE NorvalentoFonts
    SOURCES ${NV_FONT_FILES})

# The generator only watches its list of inputs; a package update must rebuild the data too.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_norvalento_fonts/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${NV_FONT_FILES})

# A build of only part of the program (the ThreadSanitizer one) links the data where it needs it.
if(TARGET norvalento_app)
    target_link_libraries(norvalento_app PRIVATE norvalento_fonts)
endif()

foreach(target Norvalento_Standalone Norvalento_VST3)
    if(NOT TARGET ${target})
        continue()
    endif()

    if(target STREQUAL "Norvalento_VST3")
        set(licence_dir "$<TARGET_FILE_DIR:${target}>/../Resources/licenses")
    else()
        set(licence_dir "$<TARGET_FILE_DIR:${target}>/licenses")
    endif()

    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${licence_dir}"
        COMMAND ${CMAKE_COMMAND} -E copy "${NV_JURA_LICENCE}" "${licence_dir}/Jura-copyright.txt"
        COMMAND ${CMAKE_COMMAND} -E copy "${NV_SAIRA_LICENCE}" "${licence_dir}/SairaSemiCondensed-OFL.txt"
        VERBATIM)
endforeach()
