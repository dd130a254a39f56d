# The project's own code: the engine (note model and everything that needs no GUI) and the
# rest of the application. Sources are found by folder so that adding a file needs no edit here.

set(NV_SRC "${CMAKE_SOURCE_DIR}/src")

function(nv_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
endfunction()

# --- engine: juce_core and juce_audio_basics only ------------------------------------------
file(GLOB_RECURSE NV_ENGINE_SOURCES CONFIGURE_DEPENDS "${NV_SRC}/model/*.cpp")

# The tuning and groove maths that the note model calls belong to the engine too.
set(NV_ENGINE_SERVICES
    "${NV_SRC}/transforms/lfo_groove_tuning/Tuning.cpp"
    "${NV_SRC}/transforms/lfo_groove_tuning/GrooveSettings.cpp")
list(APPEND NV_ENGINE_SOURCES ${NV_ENGINE_SERVICES})

# A static library needs at least one source while its folder is still empty.
set(NV_EMPTY_SOURCE "${CMAKE_BINARY_DIR}/norvalento_empty.cpp")
file(WRITE "${NV_EMPTY_SOURCE}" "// intentionally empty\n")

add_library(norvalento_engine STATIC ${NV_ENGINE_SOURCES} "${NV_EMPTY_SOURCE}")
target_include_directories(norvalento_engine PUBLIC "${NV_SRC}")
target_link_libraries(norvalento_engine PUBLIC juce_modules)
target_precompile_headers(norvalento_engine PRIVATE "${NV_SRC}/pch/EnginePch.h")
nv_warnings(norvalento_engine)

include("${CMAKE_CURRENT_LIST_DIR}/UnityBatches.cmake")
nv_unity_batches(norvalento_engine "${NV_SRC}" ${NV_ENGINE_SOURCES})

# --- application: processor, editor, roll, io, platform, ... -----------------------------
file(GLOB_RECURSE NV_APP_SOURCES CONFIGURE_DEPENDS "${NV_SRC}/*.cpp")
list(FILTER NV_APP_SOURCES EXCLUDE REGEX "^${NV_SRC}/(model|plugin)/")
list(REMOVE_ITEM NV_APP_SOURCES ${NV_ENGINE_SERVICES})

# The scan child is a program of its own (below), not part of the library.
list(FILTER NV_APP_SOURCES EXCLUDE REGEX "^${NV_SRC}/platform/scanchild/")

# The plug-in state is parsed with pugixml (Debian's libpugixml-dev), linked statically into the
# binaries (the plug-in keeps its symbols out of its exports, see Plugin.cmake).
find_package(pugixml REQUIRED)

# Stamp files are read with RapidJSON (Debian's rapidjson-dev, headers only): its reader builds
# no framework variants and runs without recursion.
find_package(RapidJSON CONFIG REQUIRED)

# SDL2 reads game controllers for the standalone application. Only its one source sees SDL's
# headers and flags; the rest of the program links the library.
pkg_check_modules(NV_SDL2 REQUIRED IMPORTED_TARGET sdl2)
list(REMOVE_ITEM NV_APP_SOURCES "${NV_SRC}/platform/GamepadSourceSdl.cpp")
add_library(norvalento_gamepad_sdl OBJECT "${NV_SRC}/platform/GamepadSourceSdl.cpp")
target_include_directories(norvalento_gamepad_sdl PRIVATE "${NV_SRC}")
target_link_libraries(norvalento_gamepad_sdl PRIVATE juce_modules PkgConfig::NV_SDL2)
nv_warnings(norvalento_gamepad_sdl)

# The one source that reaches the framework's X11 connection needs the X headers before the
# framework's own header, so it stays out of the precompiled header and the unity batches.
set(NV_X11_QUEUE_SOURCE "${NV_SRC}/platform/QueuedWindowRequestsX11.cpp")
list(REMOVE_ITEM NV_APP_SOURCES "${NV_X11_QUEUE_SOURCE}")
add_library(norvalento_x11_queue OBJECT "${NV_X11_QUEUE_SOURCE}")
target_include_directories(norvalento_x11_queue PRIVATE "${NV_SRC}")
target_link_libraries(norvalento_x11_queue PRIVATE juce_modules)
nv_warnings(norvalento_x11_queue)

add_library(norvalento_app STATIC ${NV_APP_SOURCES} $<TARGET_OBJECTS:norvalento_gamepad_sdl>
            $<TARGET_OBJECTS:norvalento_x11_queue>)
target_link_libraries(norvalento_app PUBLIC norvalento_engine pugixml::static ${NV_SDL2_LINK_LIBRARIES})
target_include_directories(norvalento_app SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_precompile_headers(norvalento_app PRIVATE "${NV_SRC}/pch/AppPch.h")
nv_warnings(norvalento_app)
nv_unity_batches(norvalento_app "${NV_SRC}" ${NV_APP_SOURCES})

# --- scan child: describes one plug-in file in a process of its own -------------------------
# Built beside the test program; the plug-in and the standalone app carry a copy next to their
# binaries (Plugin.cmake), where the synth host looks for it.
add_executable(norvalento_scan_child "${NV_SRC}/platform/scanchild/ScanChildMain.cpp")
target_include_directories(norvalento_scan_child PRIVATE "${NV_SRC}")
target_link_libraries(norvalento_scan_child PRIVATE juce_modules ${CMAKE_DL_LIBS})
set_target_properties(norvalento_scan_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
nv_warnings(norvalento_scan_child)
