# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree into a staging folder, as a package build does, and checks the result:
# both programs and their help file share a folder, bin/quellarin and bin/quellarin-check are
# relative links that resolve to the programs, and the desktop entries, metadata, icons, manual
# pages, copyright and changelog are in place.
#
# cmake -DBUILD_DIR=... -DSTAGE_DIR=... -DPREFIX=/usr -DPROGRAM_DIR=lib/quellarin -DBIN_DIR=bin
#       -DDATA_DIR=share -DAPP_IDS=id1|id2 -DHELP_FILE=... -P check_install.cmake

foreach(var IN ITEMS BUILD_DIR STAGE_DIR PREFIX PROGRAM_DIR BIN_DIR DATA_DIR APP_IDS HELP_FILE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "check_install.cmake: ${var} is not set")
    endif()
endforeach()

set(failures)
macro(fail text)
    list(APPEND failures "${text}")
endmacro()

file(REMOVE_RECURSE "${STAGE_DIR}")
set(ENV{DESTDIR} "${STAGE_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE install_result OUTPUT_VARIABLE install_output
                ERROR_VARIABLE install_output)
if(NOT install_result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${install_result}):\n${install_output}")
endif()

set(root "${STAGE_DIR}${PREFIX}")
string(REPLACE "|" ";" app_ids "${APP_IDS}")

set(expected
    "${root}/${PROGRAM_DIR}/${HELP_FILE}"
    "${root}/${DATA_DIR}/doc/quellarin/copyright"
    "${root}/${DATA_DIR}/doc/quellarin/changelog.gz")
foreach(program IN ITEMS quellarin quellarin-check)
    list(APPEND expected "${root}/${PROGRAM_DIR}/${program}"
                         "${root}/${DATA_DIR}/man/man1/${program}.1.gz")
endforeach()
foreach(app_id IN LISTS app_ids)
    list(APPEND expected
         "${root}/${DATA_DIR}/applications/${app_id}.desktop"
         "${root}/${DATA_DIR}/metainfo/${app_id}.metainfo.xml"
         "${root}/${DATA_DIR}/icons/hicolor/scalable/apps/${app_id}.svg"
         "${root}/${DATA_DIR}/icons/hicolor/32x32/apps/${app_id}.png")
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}" OR IS_SYMLINK "${file}")
        fail("missing or not a plain file: ${file}")
    endif()
endforeach()

foreach(program IN ITEMS quellarin quellarin-check)
    set(link "${root}/${BIN_DIR}/${program}")
    if(NOT IS_SYMLINK "${link}")
        fail("${link} is not a symbolic link")
        continue()
    endif()
    file(READ_SYMLINK "${link}" link_target)
    if(IS_ABSOLUTE "${link_target}")
        fail("${link} points to the absolute path ${link_target}; it must be relative")
    endif()
    file(REAL_PATH "${link}" link_resolved)
    file(REAL_PATH "${root}/${PROGRAM_DIR}/${program}" program_resolved)
    if(NOT link_resolved STREQUAL program_resolved)
        fail("${link} -> ${link_target} resolves to ${link_resolved}, not to ${program_resolved}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "install layout:\n  ${text}")
endif()
message(STATUS "install layout in ${STAGE_DIR}: programs, help file, links and desktop files in place")
