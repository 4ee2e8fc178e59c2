# Makes the Windows installer from an installed tree (what the zip holds) with wixl:
#   cmake -DSOURCE_DIR=... -DSTAGE=... -DWORK=... -DVERSION=1.2.3 -DOUTPUT=x.msi -P MakeMsi.cmake
# SOURCE_DIR  Palmora's sources (resources/windows/palmora.wxs, the icon)
# STAGE       `cmake --install` of the Windows build: palmora.exe, README.md, licenses/
# WORK        a scratch folder, emptied first
# VERSION     the product's version, three numbers: Windows Installer compares only those
# OUTPUT      the .msi to write
cmake_minimum_required(VERSION 3.25)

foreach(VARIABLE SOURCE_DIR STAGE WORK VERSION OUTPUT)
    if(NOT DEFINED ${VARIABLE})
        message(FATAL_ERROR "MakeMsi.cmake needs -D${VARIABLE}=...")
    endif()
endforeach()
foreach(VARIABLE SOURCE_DIR STAGE WORK OUTPUT)
    file(REAL_PATH ${${VARIABLE}} ${VARIABLE})
endforeach()
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "the installer's version must be three numbers, not '${VERSION}'")
endif()
find_program(WIXL wixl REQUIRED)
find_program(WIXL_HEAT wixl-heat REQUIRED)
find_program(TOUCH touch REQUIRED)
# Debian's own, which has libmsi's bindings.
set(PYTHON /usr/bin/python3)
# The time of the sources when the caller gives it (SOURCE_DATE_EPOCH), else now: the files in
# the cabinet and the summary carry it, so a release is dated by its commit, not its build.
string(TIMESTAMP EPOCH "%s" UTC)

# Never to change: Windows finds the installed Palmora of every version by it. The ProductCode
# is named after it and the version, so a rebuild of one version is the same product and a new
# version a new one that replaces it.
set(UPGRADE_CODE 3486E804-D17E-4B84-A0E5-2903C108BB06)
string(UUID PRODUCT_CODE NAMESPACE ${UPGRADE_CODE} NAME ${VERSION} TYPE SHA1 UPPER)

foreach(FILE palmora.exe README.md licenses)
    if(NOT EXISTS ${STAGE}/${FILE})
        message(FATAL_ERROR "${STAGE} has no ${FILE}: install the Windows build there first")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# wixl reads every file named in the .wxs relative to the .wxs's own folder.
file(COPY ${SOURCE_DIR}/resources/windows/palmora.wxs ${SOURCE_DIR}/resources/icons/palmora.ico
    DESTINATION ${WORK})
# A copy of the tree, dated: the cabinet keeps each file's time.
file(COPY ${STAGE}/ DESTINATION ${WORK}/files)
file(GLOB_RECURSE PACKED LIST_DIRECTORIES false ${WORK}/files/*)
execute_process(COMMAND ${TOUCH} -d @${EPOCH} ${PACKED} COMMAND_ERROR_IS_FATAL ANY)
set(SOURCE_FROM_WORK files)

# The licence texts are whatever the Qt build carries: one component each, named by wixl-heat
# after its path, so that the same file keeps its component from version to version.
file(GLOB_RECURSE LICENSES LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/licenses/*)
list(SORT LICENSES)
list(JOIN LICENSES "\n" LICENSE_LIST)
file(WRITE ${WORK}/licenses.txt "${LICENSE_LIST}\n")
execute_process(
    COMMAND ${WIXL_HEAT} -p "" --directory-ref INSTALLDIR --component-group Licenses
        --var var.SourceDir --win64
    INPUT_FILE ${WORK}/licenses.txt
    OUTPUT_FILE ${WORK}/licenses.wxs
    RESULT_VARIABLE HEAT_RESULT)
if(NOT HEAT_RESULT EQUAL 0)
    message(FATAL_ERROR "wixl-heat failed: ${HEAT_RESULT}")
endif()
# wixl-heat names its folders at random, and the Directory table keeps the names: each is named
# after its path instead, as wixl-heat names the components and files.
file(STRINGS ${WORK}/licenses.wxs HEAT_LINES)
set(FOLDERS "")
set(LICENSES_WXS "")
foreach(LINE IN LISTS HEAT_LINES)
    if(LINE MATCHES "<Directory Id=\"(dir[0-9A-F]+)\" Name=\"([^\"]+)\">")
        list(APPEND FOLDERS ${CMAKE_MATCH_2})
        list(JOIN FOLDERS / FOLDER)
        string(MD5 FOLDER_ID ${FOLDER})
        string(TOUPPER ${FOLDER_ID} FOLDER_ID)
        string(REPLACE ${CMAKE_MATCH_1} dir${FOLDER_ID} LINE "${LINE}")
    elseif(LINE MATCHES "</Directory>")
        list(POP_BACK FOLDERS)
    endif()
    string(APPEND LICENSES_WXS "${LINE}\n")
endforeach()
file(WRITE ${WORK}/licenses.wxs "${LICENSES_WXS}")

execute_process(
    COMMAND ${WIXL} --arch x64 -o ${OUTPUT}
        -D Version=${VERSION} -D ProductCode=${PRODUCT_CODE} -D UpgradeCode=${UPGRADE_CODE}
        -D SourceDir=${SOURCE_FROM_WORK} -D Win64=yes
        palmora.wxs licenses.wxs
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE WIXL_RESULT
    ERROR_VARIABLE WIXL_ERRORS)
# wixl warns of what it ignores but still succeeds: a warning here is a mistake in the .wxs.
if(NOT WIXL_RESULT EQUAL 0 OR WIXL_ERRORS)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "wixl failed (${WIXL_RESULT}):\n${WIXL_ERRORS}")
endif()

execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/msi_summary.py ${OUTPUT} ${EPOCH}
        {${PRODUCT_CODE}}
    RESULT_VARIABLE SUMMARY_RESULT)
if(NOT SUMMARY_RESULT EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "dating the installer failed: ${SUMMARY_RESULT}")
endif()
