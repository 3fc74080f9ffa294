# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every "Quellarin <version>" written in the given files names the version in
# project(), so that a new version cannot leave an old number in the help pages behind.
#   cmake -DVERSION=4.0.0.0 -DFILES="a.html|b.html" -P check_version.cmake
string(REPLACE "|" ";" files "${FILES}")
set(stale "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "Quellarin [0-9]+(\\.[0-9]+)+")
    if(NOT lines)
        list(APPEND stale "${file}: no \"Quellarin ${VERSION}\"")
    endif()
    foreach(line IN LISTS lines)
        string(REGEX MATCHALL "Quellarin [0-9]+(\\.[0-9]+)+" names "${line}")
        foreach(name IN LISTS names)
            if(NOT name STREQUAL "Quellarin ${VERSION}")
                list(APPEND stale "${file}: \"${name}\"")
            endif()
        endforeach()
    endforeach()
endforeach()
if(stale)
    list(JOIN stale "\n  " report)
    message(FATAL_ERROR "Not the version ${VERSION}:\n  ${report}")
endif()
message(STATUS "${FILES}: Quellarin ${VERSION}")
