# Writes CHANGELOG.md in the form of a native Debian package's changelog:
#   cmake -DSOURCE=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=palmora -DVERSION=1.2.3
#         "-DMAINTAINER=Name <address>" -P DebianChangelog.cmake
# SOURCE      the project's changelog: `## VERSION (YYYY-MM-DD)` headings over `- ` lists
# OUTPUT      the changelog to write, uncompressed
# PACKAGE     the package's name
# VERSION     the version being built, which the newest heading must name
# MAINTAINER  the package's maintainer, who signs every entry
# Anything in SOURCE below the first heading that is not part of such a list is an error: a
# release note that can't be carried over must not be dropped without a word.
cmake_minimum_required(VERSION 3.25)

foreach(VARIABLE SOURCE OUTPUT PACKAGE VERSION MAINTAINER)
    if(NOT DEFINED ${VARIABLE})
        message(FATAL_ERROR "DebianChangelog.cmake needs -D${VARIABLE}=...")
    endif()
endforeach()

# Debian's entries are read on an 80-column terminal: items are wrapped within this.
set(WIDTH 78)

# Semicolons and brackets would split or join lines as CMake lists: they travel as control
# characters and come back at the end.
file(READ ${SOURCE} TEXT)
string(ASCII 26 SEMICOLON)
string(ASCII 28 OPEN_BRACKET)
string(ASCII 29 CLOSE_BRACKET)
string(REPLACE ";" "${SEMICOLON}" TEXT "${TEXT}")
string(REPLACE "[" "${OPEN_BRACKET}" TEXT "${TEXT}")
string(REPLACE "]" "${CLOSE_BRACKET}" TEXT "${TEXT}")
string(REPLACE "\n" ";" LINES "${TEXT}")

set(RESULT "")
set(ENTRY "")
set(ITEM "")
set(LINE_NUMBER 0)

# Adds the item read so far to the entry, wrapped, as `  * ` and `    ` lines.
macro(end_item)
    if(NOT ITEM STREQUAL "")
        string(REPLACE " " ";" WORDS "${ITEM}")
        list(FILTER WORDS EXCLUDE REGEX "^$")
        set(WRAPPED "  *")
        foreach(WORD IN LISTS WORDS)
            string(LENGTH "${WRAPPED} ${WORD}" WIDE)
            if(WIDE GREATER WIDTH AND NOT WRAPPED MATCHES "^ +\\*?$")
                string(APPEND ENTRY "${WRAPPED}\n")
                set(WRAPPED "   ")
            endif()
            string(APPEND WRAPPED " ${WORD}")
        endforeach()
        string(APPEND ENTRY "${WRAPPED}\n")
        set(ITEM "")
    endif()
endmacro()

# Closes the release read so far with its signature line.
macro(end_release)
    end_item()
    if(NOT ENTRY_DATE STREQUAL "")
        if(NOT ENTRY MATCHES "\\*")
            message(FATAL_ERROR "${SOURCE}: release ${ENTRY_VERSION} lists no change")
        endif()
        if(NOT RESULT STREQUAL "")
            string(APPEND RESULT "\n")
        endif()
        string(APPEND RESULT "${ENTRY}\n -- ${MAINTAINER}  ${ENTRY_DATE}\n")
        set(ENTRY "")
    endif()
endmacro()

set(ENTRY_DATE "")
foreach(LINE IN LISTS LINES)
    math(EXPR LINE_NUMBER "${LINE_NUMBER} + 1")
    if(LINE MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        set(HEADING_VERSION ${CMAKE_MATCH_1})
        set(HEADING_DAY ${CMAKE_MATCH_2})
        end_release()
        if(ENTRY_DATE STREQUAL "" AND NOT HEADING_VERSION STREQUAL VERSION)
            message(FATAL_ERROR "${SOURCE}: the newest release is ${HEADING_VERSION}, but "
                "${VERSION} is being built: add its heading")
        endif()
        set(ENTRY_VERSION ${HEADING_VERSION})
        # The day's start in UTC, in the form Debian asks for (RFC 5322).
        execute_process(COMMAND date -u -R -d ${HEADING_DAY}
            OUTPUT_VARIABLE ENTRY_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        set(ENTRY "${PACKAGE} (${ENTRY_VERSION}) unstable${SEMICOLON} urgency=medium\n\n")
    elseif(ENTRY_DATE STREQUAL "")
        # The title and what the file says of itself, above the first release.
    elseif(LINE MATCHES "^- (.+)$")
        set(FIRST_LINE "${CMAKE_MATCH_1}")
        end_item()
        set(ITEM "${FIRST_LINE}")
    elseif(LINE MATCHES "^  +([^ ].*)$" AND NOT ITEM STREQUAL "")
        string(APPEND ITEM " ${CMAKE_MATCH_1}")
    elseif(LINE MATCHES "^ *$")
        end_item()
    else()
        message(FATAL_ERROR "${SOURCE}:${LINE_NUMBER}: not a release heading nor part of a "
            "list: ${LINE}")
    endif()
endforeach()
end_release()
if(RESULT STREQUAL "")
    message(FATAL_ERROR "${SOURCE}: no release heading `## VERSION (YYYY-MM-DD)`")
endif()

string(REPLACE "${SEMICOLON}" ";" RESULT "${RESULT}")
string(REPLACE "${OPEN_BRACKET}" "[" RESULT "${RESULT}")
string(REPLACE "${CLOSE_BRACKET}" "]" RESULT "${RESULT}")
file(WRITE ${OUTPUT} "${RESULT}")
