# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the newest entry of the Debian changelog is the release being built: its version is
# the CMake project version and its date is the release date of the AppStream metadata and the
# manual page. The package takes its version and its file time stamps from that entry.
#
# cmake -DCHANGELOG=debian/changelog -DVERSION=4.0.0.0 -DRELEASE_DATE=2026-12-15
#       -P check_changelog.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS CHANGELOG VERSION RELEASE_DATE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "check_changelog.cmake: ${var} is not set")
    endif()
endforeach()

set(failures)

file(STRINGS "${CHANGELOG}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^quellarin \\(([^)]+)\\) ")
    list(APPEND failures "the first line of ${CHANGELOG} is not a changelog entry: \"${first_line}\"")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND failures "the newest entry of ${CHANGELOG} is ${CMAKE_MATCH_1}, the project version "
                         "is ${VERSION}: add an entry for ${VERSION} (dch -v ${VERSION})")
endif()

# The trailer line of the first entry: " -- Name <address>  Tue, 15 Dec 2026 00:00:00 +0000".
file(STRINGS "${CHANGELOG}" trailer REGEX "^ -- " LIMIT_COUNT 1)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(APPEND failures "the newest entry of ${CHANGELOG} has no dated trailer line: \"${trailer}\"")
else()
    set(day "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_3}")
    list(FIND months "${CMAKE_MATCH_2}" month)
    math(EXPR month "${month} + 1")
    if(month EQUAL 0)
        list(APPEND failures "unknown month \"${CMAKE_MATCH_2}\" in \"${trailer}\"")
    else()
        string(LENGTH "${day}" day_length)
        if(day_length EQUAL 1)
            set(day "0${day}")
        endif()
        if(month LESS 10)
            set(month "0${month}")
        endif()
        if(NOT "${year}-${month}-${day}" STREQUAL RELEASE_DATE)
            list(APPEND failures "the newest entry of ${CHANGELOG} is dated ${year}-${month}-${day}, "
                                 "the release date (QUELLARIN_RELEASE_DATE) is ${RELEASE_DATE}")
        endif()
    endif()
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "changelog:\n  ${text}")
endif()
message(STATUS "${CHANGELOG}: ${VERSION} of ${RELEASE_DATE}, as in CMake")
