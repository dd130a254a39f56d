# JUCE's modules are compiled once, into one static library that every target of the
# project links: the plug-in formats, the tests, the benchmarks.

add_library(juce_modules STATIC)

target_link_libraries(juce_modules
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_dsp
        juce::juce_recommended_config_flags)

# One set of switches for every translation unit of the project.
target_compile_definitions(juce_modules
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_JACK=0
        JUCE_ALSA=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# MP3 reading and the JACK device type live wholly inside two of the modules' own sources (the
# format manager's basic formats, the device manager's types), and no header of ours needs them:
# only those two sources turn the project-wide off switches on, so every other object compiles
# exactly as before.
foreach(nv_module juce_audio_formats juce_audio_devices)
    get_target_property(nv_module_sources juce::${nv_module} INTERFACE_SOURCES)
    list(FILTER nv_module_sources INCLUDE REGEX "/${nv_module}\\.cpp$")
    set_source_files_properties(${nv_module_sources} PROPERTIES COMPILE_OPTIONS
        "-UJUCE_USE_MP3AUDIOFORMAT;-DJUCE_USE_MP3AUDIOFORMAT=1;-UJUCE_JACK;-DJUCE_JACK=1")
endforeach()

# Re-export the modules' include folders and definitions without re-exporting their sources.
target_include_directories(juce_modules
    INTERFACE $<TARGET_PROPERTY:juce_modules,INCLUDE_DIRECTORIES>)
target_compile_definitions(juce_modules
    INTERFACE $<TARGET_PROPERTY:juce_modules,COMPILE_DEFINITIONS>)

# JUCE's own sources compile quietly.
target_compile_options(juce_modules PRIVATE -w)
set_target_properties(juce_modules PROPERTIES UNITY_BUILD OFF)

# Debian's JUCE uses the system's codecs and image libraries but does not declare them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NV_SYSTEM_AUDIO REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg zlib)
# giflib decodes the frames of animated overlay pictures (io/GifDecoder.cpp).
pkg_check_modules(NV_GIF REQUIRED IMPORTED_TARGET libgif)

target_link_libraries(juce_modules
    PUBLIC
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        PkgConfig::NV_SYSTEM_AUDIO
        PkgConfig::NV_GIF)
