# The optimised builds on Linux, the package's among them, get the hardening every Debian
# package gets: fortified libc calls, a stack protector, relocations made read-only and bound
# at start. The flags are dpkg-buildflags' own, so they follow Debian's; the program is a PIE
# already, as the compiler makes every program. The build type keeps choosing the optimisation
# and the debug information, and a debug build gets none of this (fortifying needs the
# optimiser). The sanitized and fuzzing builds keep their own instrumentation instead.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR PALMORA_SANITIZE OR PALMORA_FUZZ)
    return()
endif()

find_program(PALMORA_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(PALMORA_OPTIMISED_CONFIG "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
foreach(KIND CPPFLAGS CXXFLAGS LDFLAGS)
    # Hardening alone: the reproducibility flags would point at the folder CMake runs in.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
            ${PALMORA_DPKG_BUILDFLAGS} --get ${KIND}
        OUTPUT_VARIABLE FLAGS OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(FLAGS UNIX_COMMAND "${FLAGS}")
    list(FILTER FLAGS EXCLUDE REGEX "^-(g|O)")
    if(KIND STREQUAL "LDFLAGS")
        add_link_options("$<${PALMORA_OPTIMISED_CONFIG}:${FLAGS}>")
    else()
        add_compile_options("$<${PALMORA_OPTIMISED_CONFIG}:${FLAGS}>")
    endif()
    list(APPEND PALMORA_HARDENING_FLAGS ${FLAGS})
endforeach()
list(JOIN PALMORA_HARDENING_FLAGS " " PALMORA_HARDENING_FLAGS)
message(STATUS "Hardening of the optimised builds: ${PALMORA_HARDENING_FLAGS}")
