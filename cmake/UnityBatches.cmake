# nv_unity_batches(<target> <base folder> <sources...>): the target's files compile in unity
# batches, which read the shared headers once for several files. A folder's files are shared out
# over batches of about sixteen by a hash of their names, so a new file moves only the files of
# its own batch. Names a file keeps to itself (in an anonymous namespace, or static) must
# therefore differ from those of the other files of its folder. The files that include the X11 headers,
# whose macros would rename the next file's words, and those of NV_UNITY_ALONE_SOURCES compile
# alone.
include("${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake")

function(nv_unity_batches target base)
    set(batch_files 16)
    set(sources ${ARGN})

    set(alone ${sources})
    list(FILTER alone INCLUDE REGEX "X11(Test)?\\.cpp$")
    list(APPEND alone ${NV_UNITY_ALONE_SOURCES})
    set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

    foreach(source IN LISTS sources)
        get_filename_component(folder "${source}" DIRECTORY)
        string(MD5 folder_key "${folder}")
        math(EXPR files_in_${folder_key} "${files_in_${folder_key}} + 1")
    endforeach()

    foreach(source IN LISTS sources)
        get_filename_component(folder "${source}" DIRECTORY)
        get_filename_component(name "${source}" NAME)
        string(MD5 folder_key "${folder}")
        math(EXPR batches "(${files_in_${folder_key}} + ${batch_files} - 1) / ${batch_files}")
        string(MD5 name_hash "${name}")
        string(SUBSTRING "${name_hash}" 0 6 name_hash)
        math(EXPR batch "0x${name_hash} % ${batches}")
        file(RELATIVE_PATH group "${base}" "${folder}")
        string(MAKE_C_IDENTIFIER "${group}_${batch}" group)
        set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${group}")
    endforeach()

    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # A type in one file's anonymous namespace is, in a batch, a type of another file's namespace.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
