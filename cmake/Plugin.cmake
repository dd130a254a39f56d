# The plug-in: one shared-code target holding little more than the factory function, and the
# VST3 and Standalone wrappers around it.

juce_add_plugin(Norvalento
    PRODUCT_NAME "Norvalento"
    COMPANY_NAME "Norvalento"
    BUNDLE_ID "org.norvalento.Norvalento"
    PLUGIN_MANUFACTURER_CODE Nrvl
    PLUGIN_CODE Nrvt
    FORMATS VST3 Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(Norvalento PRIVATE "${NV_SRC}/plugin/PluginEntry.cpp")
target_link_libraries(Norvalento PRIVATE norvalento_app)
nv_warnings(Norvalento)

# The parser linked into the plug-in stays private to it: a host that carries its own pugixml must
# never bind to ours, nor we to its.
target_link_options(Norvalento_VST3 PRIVATE "LINKER:--exclude-libs,libpugixml.a")

# The scan child travels with both: the synth host runs it from beside its own binary.
foreach(nv_wrapper Norvalento_VST3 Norvalento_Standalone)
    add_dependencies(${nv_wrapper} norvalento_scan_child)
    add_custom_command(TARGET ${nv_wrapper} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:norvalento_scan_child>" "$<TARGET_FILE_DIR:${nv_wrapper}>/"
        VERBATIM)
endforeach()
