# Compiler speed-ups: ccache (shared between clones of the repository) and lld.

find_program(CCACHE_PROGRAM ccache)

if(CCACHE_PROGRAM)
    # The sloppiness settings let precompiled headers hit the cache; the base dir makes
    # paths relative so a clone in another folder reuses what an earlier build compiled. A header
    # edited while a build runs must not be cached with the object compiled from its older text:
    # ccache's own check of the headers' times stays on for that.
    # Depend mode finds a file's entry from the compiler's own dependency list instead of running
    # the preprocessor first: over the precompiled header that first run costs two thirds of a
    # compile more on every miss, which an empty cache (a new CI machine) pays for every file.
    set(launcher
        ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros"
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        "CCACHE_NOHASHDIR=1"
        "CCACHE_DEPEND=1"
        ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

find_program(LLD_PROGRAM ld.lld)

if(LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
endif()

# A sanitizer build of the whole project (for example -DNV_SANITIZE=thread), used by the
# real-time stress tests that need the processor.
set(NV_SANITIZE "" CACHE STRING "Sanitizer to build everything with (thread, address, ...)")

if(NV_SANITIZE)
    add_compile_options(-fsanitize=${NV_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${NV_SANITIZE})
endif()
