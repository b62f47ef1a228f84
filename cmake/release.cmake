# What a shipped program gets: a version resource in every Windows tree and, in a release tree
# (KX_RELEASE), reproducible bytes and its debug information split into a file beside it.
#
#   kx_ship(target DESCRIPTION [DEF file.def])
# target is one of the files host authors receive. With DEF (the DLL), the tree also writes the
# import library that Microsoft's linker reads, lib/<name>.lib. The target kxship builds them all.

if(KX_RELEASE AND WIN32)
    # The time recorded in the outputs (the linker's PE time stamps): the commit's, so two builds
    # of one commit agree wherever and whenever they run.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(kx_epoch "$ENV{SOURCE_DATE_EPOCH}")
    else()
        execute_process(COMMAND git -C "${CMAKE_SOURCE_DIR}" log -1 --format=%ct
                        OUTPUT_VARIABLE kx_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE kx_git_status ERROR_QUIET)
        if(NOT kx_git_status EQUAL 0)
            set(kx_epoch "")
        endif()
    endif()
    if(NOT kx_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "A release tree needs the commit's time: build from a git clone, "
                            "or set SOURCE_DATE_EPOCH (got '${kx_epoch}')")
    endif()
    set(KX_SOURCE_DATE_EPOCH "${kx_epoch}" CACHE INTERNAL "Time stamp of the release outputs")

    # Debug information for the split files; the build folders' names stay out of it.
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-g;-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.;-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
    # ld takes the PE time stamps from SOURCE_DATE_EPOCH; Ninja gives its commands the
    # environment it was started with, so the links carry it themselves.
    set(kx_link_env "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${KX_SOURCE_DATE_EPOCH}")
    set(CMAKE_C_LINKER_LAUNCHER ${kx_link_env})
    set(CMAKE_CXX_LINKER_LAUNCHER ${kx_link_env})
endif()

if(WIN32)
    find_program(KX_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
    if(NOT KX_LLVM_DLLTOOL)
        message(FATAL_ERROR "llvm-dlltool not found; run tools/bootstrap")
    endif()
    add_custom_target(kxship)
endif()

set(KX_VERSION_RC_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/version.rc.in")

function(kx_ship target description)
    if(NOT WIN32)
        return()
    endif()
    cmake_parse_arguments(S "" "DEF" "" ${ARGN})
    add_dependencies(kxship ${target})

    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "SHARED_LIBRARY")
        set(KX_RC_FILE_TYPE VFT_DLL)
    else()
        set(KX_RC_FILE_TYPE VFT_APP)
    endif()
    set(KX_RC_DESCRIPTION "${description}")
    set(KX_RC_VERSION_NUMBERS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    file(READ "${KX_VERSION_RC_TEMPLATE}" template)
    string(CONFIGURE "${template}" resource @ONLY)
    # The original file name is the target's, as the generator knows it.
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.version.rc")
    file(GENERATE OUTPUT "${rc}" CONTENT "${resource}")
    target_sources(${target} PRIVATE "${rc}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KX_VERSION_RC_TEMPLATE}")

    if(KX_RELEASE)
        # The debug information goes into <file>.debug beside the program, which keeps only a
        # link to it (name and checksum): gdb finds it there, winedbg --gdb included.
        # objcopy and strip stamp the PE files they write with the time as well.
        set(env "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${KX_SOURCE_DATE_EPOCH}")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${env} "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE_NAME:${target}>"
                    "$<TARGET_FILE_NAME:${target}>.debug"
            COMMAND ${env} "${CMAKE_STRIP}" --strip-all "$<TARGET_FILE_NAME:${target}>"
            COMMAND ${env} "${CMAKE_OBJCOPY}"
                    "--add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug"
                    "$<TARGET_FILE_NAME:${target}>"
            WORKING_DIRECTORY "$<TARGET_FILE_DIR:${target}>"
            COMMENT "Debug information of ${target} split off")
    endif()

    if(S_DEF)
        # Microsoft's linker reads short import objects; -k keeps the @N stdcall names as the
        # symbols (_KXPICKF@52) and imports the plain names the DLL exports.
        get_filename_component(name "${S_DEF}" NAME_WE)
        set(lib "${CMAKE_BINARY_DIR}/lib/${name}.lib")
        add_custom_command(OUTPUT "${lib}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/lib"
            COMMAND "${KX_LLVM_DLLTOOL}" -m i386 -k -d "${S_DEF}" -D "${name}.dll" -l "${lib}"
            DEPENDS "${S_DEF}"
            COMMENT "Import library for Microsoft's linker")
        add_custom_target(${target}_msvc_lib ALL DEPENDS "${lib}")
        add_dependencies(kxship ${target}_msvc_lib)
        set_property(GLOBAL PROPERTY KX_MSVC_IMPORT_LIB "${lib}")
    endif()
endfunction()
