# The engine without the roll, the editor or the plug-in formats: the sources that the sanitizer and
# fuzzing builds compile instead of the whole program. The processor's editor is JUCE's generic one
# (tests/engine-only/GenericEditor.cpp). Expects NV_SRC and NV_ROOT; sets NV_ENGINE_ONLY_SOURCES.

# Whole folders where the engine lives...
file(GLOB_RECURSE NV_ENGINE_ONLY_SOURCES CONFIGURE_DEPENDS
    "${NV_SRC}/model/*.cpp"
    "${NV_SRC}/processor/*.cpp"
    "${NV_SRC}/io/*.cpp"
    "${NV_SRC}/instruments/*.cpp")
file(GLOB NV_ENGINE_ONLY_VOICE_SOURCES CONFIGURE_DEPENDS "${NV_SRC}/voice/*.cpp")
list(APPEND NV_ENGINE_ONLY_SOURCES ${NV_ENGINE_ONLY_VOICE_SOURCES})
# The voice profile and its calibrator, without the editor's voice presets beside them.
list(APPEND NV_ENGINE_ONLY_SOURCES
    "${NV_SRC}/voice/calibration/VoiceProfile.cpp"
    "${NV_SRC}/voice/calibration/VoiceCalibrator.cpp"
    # The take's decisions, without the editor that runs them.
    "${NV_SRC}/voice/takes/TakeLogic.cpp")

# ...less their windows: the instrument panels, templates (they set up an editor) and the real
# editor's factory, for which tests/engine-only/GenericEditor.cpp stands in.
list(FILTER NV_ENGINE_ONLY_SOURCES EXCLUDE REGEX
    "^${NV_SRC}/(instruments/panels/|io/Templates\\.cpp$|processor/NorvalentoAudioProcessorCreateEditor\\.cpp$)")

# The GUI-free code elsewhere that the processor, the state and the online jobs call. A link error
# in an engine-only build names what a new engine dependency needs added here.
list(APPEND NV_ENGINE_ONLY_SOURCES
    "${NV_SRC}/transforms/lfo_groove_tuning/Tuning.cpp"
    "${NV_SRC}/transforms/lfo_groove_tuning/GrooveSettings.cpp"
    "${NV_SRC}/transforms/lfo_groove_tuning/ApplyGroove.cpp"
    "${NV_SRC}/hosting/FxChain.cpp"
    "${NV_SRC}/hosting/FxChainLoad.cpp"
    "${NV_SRC}/hosting/FxChainState.cpp"
    "${NV_SRC}/hosting/FxChainLearn.cpp"
    "${NV_SRC}/hosting/MidiGeneratorSlot.cpp"
    "${NV_SRC}/hosting/MidiGeneratorSlotLoad.cpp"
    "${NV_SRC}/hosting/SlotPluginLoad.cpp"
    "${NV_SRC}/hosting/SlotChannelFold.cpp"
    "${NV_SRC}/hosting/SynthHost.cpp"
    "${NV_SRC}/hosting/SynthHostInsert.cpp"
    "${NV_SRC}/hosting/SynthHostLoad.cpp"
    "${NV_SRC}/hosting/SynthHostState.cpp"
    "${NV_SRC}/hosting/SynthRestoreNotice.cpp"
    "${NV_SRC}/hosting/SynthHostLearn.cpp"
    "${NV_SRC}/hosting/PluginScanJob.cpp"
    "${NV_SRC}/hosting/PluginDescriber.cpp"
    "${NV_SRC}/hosting/scan/ScanChildAnswer.cpp"
    "${NV_SRC}/platform/ScanChild.cpp"
    "${NV_SRC}/platform/ProcessIds.cpp"
    "${NV_SRC}/hosting/SynthHostFiles.cpp"
    "${NV_SRC}/hosting/BreadcrumbLog.cpp"
    "${NV_SRC}/hosting/CrlfTextFile.cpp"
    "${NV_SRC}/hosting/scan/PluginScanner.cpp"
    "${NV_SRC}/hosting/scan/ScanCacheFiles.cpp"
    "${NV_SRC}/hosting/scan/KnownSynthTable.cpp"
    "${NV_SRC}/live/TriggerModRoute.cpp"
    "${NV_SRC}/platform/DesktopLauncher.cpp"
    "${NV_SRC}/platform/KnownFolders.cpp"
    "${NV_SRC}/platform/MidiPorts.cpp"
    "${NV_SRC}/platform/MillisecondClock.cpp"
    "${NV_SRC}/platform/PlatformName.cpp"
    "${NV_SRC}/platform/RegularFile.cpp"
    "${NV_SRC}/ui/foundation/KeyBindings.cpp"
    "${NV_SRC}/ui/foundation/Settings.cpp"
    "${NV_SRC}/ui/foundation/ThemeSkin.cpp"
    "${NV_SRC}/ui/foundation/ThemeStore.cpp"
    "${NV_SRC}/ui/foundation/TraceLog.cpp"
    "${NV_SRC}/editor/JobThreads.cpp"
    "${NV_SRC}/editor/NewsStore.cpp"
    "${NV_SRC}/editor/NewsStoreParsing.cpp"
    "${NV_SRC}/editor/OnlineServices.cpp"
    "${NV_SRC}/editor/ServiceAddress.cpp"
    "${NV_SRC}/editor/ServiceRequest.cpp"
    "${NV_SRC}/editor/SessionPing.cpp")

# The audio export's render thread runs against the live processor; its job reports to the
# export's panels, which come along with the file chooser, the typefaces and the desktop opener
# they use.
file(GLOB NV_ENGINE_ONLY_EXPORT_SOURCES CONFIGURE_DEPENDS "${NV_SRC}/editor/audioexport/*.cpp")
list(APPEND NV_ENGINE_ONLY_SOURCES ${NV_ENGINE_ONLY_EXPORT_SOURCES}
    "${NV_SRC}/ui/foundation/FileChoosers.cpp"
    "${NV_SRC}/ui/foundation/VoiceStyleFonts.cpp")

list(APPEND NV_ENGINE_ONLY_SOURCES "${NV_ROOT}/tests/engine-only/GenericEditor.cpp")
