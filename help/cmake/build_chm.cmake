# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds "Help for Quellarin.chm" from the help sources. Run by the quellarin_help
# target as `cmake -P`; help/CMakeLists.txt passes these variables:
#
#   SOURCE_DIR    folder of the help sources
#   STAGE_DIR     scratch folder where chmcmd runs (emptied first)
#   FILES         the sources, relative to SOURCE_DIR, separated by "|"
#   PROJECT_FILE  the HTML Help project among FILES (quellarin.hhp)
#   CHM_NAME      the file that the project compiles ("Help for Quellarin.chm"); the build
#                 writes it into the project's [OPTIONS]
#   OUTPUT        full path where the compiled help file is placed
#   CHMCMD        path of chmcmd
#   ICONV         path of iconv
#
# The sources are UTF-8. The help is Russian (language 0x419), and CHM viewers read
# the contents, the index and the search words in the code page of that language,
# Windows-1251, whatever the pages declare: a UTF-8 contents file shows up as
# mojibake. So every text file is recoded to Windows-1251 here and its
# "charset=utf-8" declaration becomes "charset=windows-1251". A character that
# Windows-1251 cannot hold must be written as an HTML entity (&minus;, &asymp;,
# &rarr;, &le;, ...); iconv stops the build on such a character.
#
# chmcmd does not complain about a link to a missing page or anchor, so the links
# are checked here before it runs.
#
# chmcmd stamps the file with the time of day of the build, in the header and in the
# #SYSTEM file, and knows no SOURCE_DATE_EPOCH. When that variable is set (a package
# build sets it), both stamps are rewritten to its time of day, so two builds of the
# same sources give the same bytes.

cmake_minimum_required(VERSION 3.21)

foreach(var SOURCE_DIR STAGE_DIR FILES PROJECT_FILE CHM_NAME OUTPUT CHMCMD ICONV)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "build_chm.cmake: ${var} is not set")
    endif()
endforeach()

string(REPLACE "|" ";" files "${FILES}")

# --- 1. Stage the sources, recoding the text files ---------------------------------
file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")

set(pages "")
foreach(rel IN LISTS files)
    set(src "${SOURCE_DIR}/${rel}")
    set(dst "${STAGE_DIR}/${rel}")
    if(NOT EXISTS "${src}")
        message(FATAL_ERROR "Help source \"${rel}\" is missing in ${SOURCE_DIR}")
    endif()
    get_filename_component(dst_dir "${dst}" DIRECTORY)
    file(MAKE_DIRECTORY "${dst_dir}")
    get_filename_component(ext "${rel}" LAST_EXT)
    string(TOLOWER "${ext}" ext)

    if(ext STREQUAL ".html" OR ext STREQUAL ".hhc" OR ext STREQUAL ".hhk")
        file(READ "${src}" text)
        string(FIND "${text}" "charset=utf-8" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "Help source \"${rel}\" does not declare charset=utf-8 in its "
                                "<meta http-equiv=\"Content-Type\"> line")
        endif()
        string(REPLACE "charset=utf-8" "charset=windows-1251" text "${text}")
        file(WRITE "${dst}.utf8" "${text}")
        set(recode_input "${dst}.utf8")
        list(APPEND pages "${rel}")
    elseif(ext STREQUAL ".hhp")
        # The name of the compiled file is the build's (CHM_NAME), not the project's: set it,
        # first in [OPTIONS]. Plain ASCII by intent; recoding proves it.
        file(READ "${src}" text)
        string(REGEX REPLACE "\nCompiled file=[^\n]*" "" text "${text}")
        string(FIND "${text}" "[OPTIONS]\n" options_at)
        if(NOT options_at EQUAL 0)
            message(FATAL_ERROR "Help source \"${rel}\" does not open with its [OPTIONS] section")
        endif()
        string(REPLACE "[OPTIONS]\n" "[OPTIONS]\nCompiled file=${CHM_NAME}\n" text "${text}")
        file(WRITE "${dst}.utf8" "${text}")
        set(recode_input "${dst}.utf8")
    elseif(ext STREQUAL ".css")
        # Plain ASCII by intent; recoding proves it.
        set(recode_input "${src}")
    else()
        file(COPY_FILE "${src}" "${dst}")
        continue()
    endif()

    execute_process(
        COMMAND "${ICONV}" -f UTF-8 -t WINDOWS-1251
        INPUT_FILE "${recode_input}"
        OUTPUT_FILE "${dst}"
        RESULT_VARIABLE rc
        ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Help source \"${rel}\" cannot be recoded to Windows-1251: ${err}"
                            "Write characters that Windows-1251 lacks as HTML entities.")
    endif()
    file(REMOVE "${dst}.utf8")
endforeach()

# --- 2. The project's [FILES] list and FILES must name the same pages -------------
file(STRINGS "${SOURCE_DIR}/${PROJECT_FILE}" hhp_lines)
set(in_files_section FALSE)
set(hhp_files "")
foreach(line IN LISTS hhp_lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^\\[.*\\]$")
        if(line STREQUAL "[FILES]")
            set(in_files_section TRUE)
        else()
            set(in_files_section FALSE)
        endif()
    elseif(in_files_section AND NOT line STREQUAL "")
        list(APPEND hhp_files "${line}")
    endif()
endforeach()
set(expected_files "${files}")
list(FILTER expected_files EXCLUDE REGEX "\\.(hhp|hhc|hhk)$")
foreach(f IN LISTS expected_files)
    if(NOT f IN_LIST hhp_files)
        message(FATAL_ERROR "\"${f}\" is a help source but is not listed under [FILES] in ${PROJECT_FILE}")
    endif()
endforeach()
foreach(f IN LISTS hhp_files)
    if(NOT f IN_LIST expected_files)
        message(FATAL_ERROR "${PROJECT_FILE} lists \"${f}\" under [FILES], but help/CMakeLists.txt does not")
    endif()
endforeach()

# --- 3. Every local link must reach an existing file and anchor -------------------
foreach(page IN LISTS pages)
    file(READ "${STAGE_DIR}/${page}" text)
    get_filename_component(page_dir "${page}" DIRECTORY)
    string(REGEX MATCHALL "(href|src|value)=\"[^\"]*\"" refs "${text}")
    foreach(ref IN LISTS refs)
        string(REGEX REPLACE "^(href|src|value)=\"([^\"]*)\"$" "\\1" kind "${ref}")
        string(REGEX REPLACE "^(href|src|value)=\"([^\"]*)\"$" "\\2" target "${ref}")
        if(kind STREQUAL "value" AND NOT target MATCHES "\\.(html|png)(#.*)?$")
            continue()  # a Name or style parameter of the contents or index, not a link
        endif()
        if(target MATCHES "^[a-zA-Z][a-zA-Z0-9+.-]*:")
            message(FATAL_ERROR "${page}: \"${target}\": the help links to no outside address")
        endif()
        if(target MATCHES "#")
            string(REGEX REPLACE "#.*$" "" target_file "${target}")
            string(REGEX REPLACE "^[^#]*#" "" anchor "${target}")
        else()
            set(target_file "${target}")
            set(anchor "")
        endif()
        if(target_file STREQUAL "")
            set(target_path "${STAGE_DIR}/${page}")
        elseif(page_dir STREQUAL "")
            set(target_path "${STAGE_DIR}/${target_file}")
        else()
            set(target_path "${STAGE_DIR}/${page_dir}/${target_file}")
        endif()
        if(NOT EXISTS "${target_path}")
            message(FATAL_ERROR "${page}: link \"${target}\" points to a file that is not in the help")
        endif()
        if(NOT anchor STREQUAL "")
            file(READ "${target_path}" target_text)
            string(FIND "${target_text}" "name=\"${anchor}\"" at)
            if(at EQUAL -1)
                message(FATAL_ERROR "${page}: link \"${target}\" points to a missing anchor")
            endif()
        endif()
    endforeach()
endforeach()

# --- 4. Compile -----------------------------------------------------------------
execute_process(
    COMMAND "${CHMCMD}" "${PROJECT_FILE}"
    WORKING_DIRECTORY "${STAGE_DIR}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
set(chm "${STAGE_DIR}/${CHM_NAME}")
if(NOT rc EQUAL 0 OR out MATCHES "(Error|Warning)" OR err MATCHES "(Error|Warning|exception)"
   OR NOT EXISTS "${chm}")
    message(FATAL_ERROR "chmcmd failed (exit status ${rc}) on ${STAGE_DIR}/${PROJECT_FILE}:\n${out}\n${err}")
endif()
file(SIZE "${chm}" chm_size)
if(chm_size EQUAL 0)
    message(FATAL_ERROR "chmcmd wrote an empty ${CHM_NAME}")
endif()

# --- 5. Pin the time stamps -------------------------------------------------------
# Writes the 4 bytes given as 8 hex digits at byte OFFSET of FILE.
function(chm_patch_dword file offset hex)
    string(REGEX MATCHALL ".." bytes "${hex}")
    set(octal "")
    foreach(byte IN LISTS bytes)
        math(EXPR value "0x${byte}" OUTPUT_FORMAT DECIMAL)
        math(EXPR d1 "${value} / 64")
        math(EXPR d2 "(${value} / 8) % 8")
        math(EXPR d3 "${value} % 8")
        string(APPEND octal "\\${d1}${d2}${d3}")
    endforeach()
    execute_process(
        COMMAND sh -c "printf '${octal}' | dd of=\"$1\" bs=1 seek=$2 count=4 conv=notrunc status=none"
                sh "${file}" "${offset}"
        RESULT_VARIABLE rc
        ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Cannot rewrite the time stamp at byte ${offset} of ${file}: ${err}")
    endif()
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: \"$ENV{SOURCE_DATE_EPOCH}\"")
    endif()
    # Milliseconds since midnight (UTC), as chmcmd writes them.
    math(EXPR stamp "($ENV{SOURCE_DATE_EPOCH} % 86400) * 1000" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${stamp}" 2 -1 stamp)
    string(LENGTH "${stamp}" stamp_length)
    math(EXPR padding "8 - ${stamp_length}")
    string(REPEAT "0" ${padding} zeros)
    set(stamp_be "${zeros}${stamp}")
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" stamp_le "${stamp_be}")

    file(READ "${chm}" chm_hex HEX)
    # The header: "ITSF", version 3, header length, 1, then the stamp (big-endian) at byte 16.
    string(SUBSTRING "${chm_hex}" 0 8 magic)
    string(SUBSTRING "${chm_hex}" 8 8 version)
    if(NOT magic STREQUAL "49545346" OR NOT version STREQUAL "03000000")
        message(FATAL_ERROR "${CHM_NAME} does not start with an ITSF version 3 header")
    endif()
    # #SYSTEM: version 3, then entry 10 (4 bytes: the stamp, little-endian), then entry 9,
    # the compiler's version string "HHA Version ...".
    string(HEX "HHA Version" hha_hex)
    string(REGEX MATCHALL "030000000a000400........09001600${hha_hex}" system_starts "${chm_hex}")
    list(LENGTH system_starts system_count)
    string(FIND "${chm_hex}" "09001600${hha_hex}" entry9_at)
    math(EXPR odd "${entry9_at} % 2")
    if(NOT system_count EQUAL 1 OR odd)
        message(FATAL_ERROR "${CHM_NAME}: the time stamp of the #SYSTEM file was not found "
                            "(${system_count} candidates); has chmcmd changed its output?")
    endif()
    math(EXPR system_stamp_at "${entry9_at} / 2 - 4")

    chm_patch_dword("${chm}" 16 "${stamp_be}")
    chm_patch_dword("${chm}" ${system_stamp_at} "${stamp_le}")
endif()

# --- 6. Deliver -----------------------------------------------------------------
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${chm}" "${OUTPUT}")
file(TOUCH_NOCREATE "${OUTPUT}")
