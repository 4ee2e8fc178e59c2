# What `cmake --install` puts where, and the Debian package built from it with CPack.

# The folders made on installing are the same whatever the umask, in the packages too.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Who answers for the package: its Maintainer, and the signature of every changelog entry.
set(PALMORA_MAINTAINER "${PALMORA_ORGANISATION} <palmora@orvelproject.org>")

if(WIN32)
    # A portable folder: the program, what it is and the licences of what is linked into it.
    install(TARGETS palmora RUNTIME DESTINATION .)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
    # The Qt built by tools/build-qt-windows carries its licence texts beside it.
    set(PALMORA_QT_LICENSES "${QT6_INSTALL_PREFIX}/licenses")
    if(EXISTS "${PALMORA_QT_LICENSES}")
        install(DIRECTORY ${PALMORA_QT_LICENSES}/ DESTINATION licenses)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/fonts/OFL.txt DESTINATION licenses/fonts)

    # The installer holds what the zip holds: this folder installed, then packed by wixl.
    set(PALMORA_MSI ${PROJECT_BINARY_DIR}/palmora-${PROJECT_VERSION}-windows-x64.msi)
    set(PALMORA_MSI_STAGE ${PROJECT_BINARY_DIR}/msi/stage)
    set(PALMORA_MAKE_MSI ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake)
    add_custom_command(OUTPUT ${PALMORA_MSI}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${PALMORA_MSI_STAGE}
        COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${PALMORA_MSI_STAGE}
            --strip
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAGE=${PALMORA_MSI_STAGE}
            -DWORK=${PROJECT_BINARY_DIR}/msi/work -DVERSION=${PROJECT_VERSION}
            -DOUTPUT=${PALMORA_MSI} -P ${PALMORA_MAKE_MSI}
        DEPENDS palmora ${PALMORA_MAKE_MSI} ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_SOURCE_DIR}/resources/windows/palmora.wxs
            ${PROJECT_SOURCE_DIR}/resources/icons/palmora.ico
            ${PROJECT_SOURCE_DIR}/resources/fonts/OFL.txt
        COMMENT "Making the installer palmora-${PROJECT_VERSION}-windows-x64.msi"
        VERBATIM)
    add_custom_target(msi ALL DEPENDS ${PALMORA_MSI})

    # The portable zip holds the same tree. Not CPack's: its entries come in the order the
    # folder lists them, dated in the builder's time zone.
    set(PALMORA_ZIP_NAME palmora-${PROJECT_VERSION}-windows-x64)
    set(PALMORA_ZIP ${PROJECT_BINARY_DIR}/${PALMORA_ZIP_NAME}.zip)
    set(PALMORA_MAKE_ZIP ${PROJECT_SOURCE_DIR}/cmake/make_zip.py)
    add_custom_command(OUTPUT ${PALMORA_ZIP}
        COMMAND /usr/bin/python3 ${PALMORA_MAKE_ZIP} ${PALMORA_MSI_STAGE} ${PALMORA_ZIP_NAME}
            ${PALMORA_ZIP}
        DEPENDS ${PALMORA_MSI} ${PALMORA_MAKE_ZIP}
        COMMENT "Making the zip ${PALMORA_ZIP_NAME}.zip"
        VERBATIM)
    add_custom_target(zip ALL DEPENDS ${PALMORA_ZIP})
else()
    install(TARGETS palmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(PALMORA_QT_SOUND)
    install(TARGETS palmora_qtsound LIBRARY DESTINATION ${PALMORA_PLUGIN_DIR})
endif()

if(UNIX AND NOT APPLE)
    set(PALMORA_LINUX_DIR ${PROJECT_SOURCE_DIR}/resources/linux)
    set(PALMORA_ICON_DIR ${PROJECT_SOURCE_DIR}/resources/icons)
    install(FILES ${PALMORA_LINUX_DIR}/${PALMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PALMORA_LINUX_DIR}/${PALMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(SIZE 16 32 48 64 128 256)
        install(FILES ${PALMORA_ICON_DIR}/palmora-${SIZE}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${SIZE}x${SIZE}/apps
            RENAME ${PALMORA_APP_ID}.png)
    endforeach()
    install(FILES ${PALMORA_ICON_DIR}/palmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PALMORA_APP_ID}.svg)
    # The carried faces' licence travels with them, in the form Debian wants.
    install(FILES ${PALMORA_LINUX_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/palmora)
    # What lintian can't tell apart from a fault, with the reason.
    install(FILES ${PALMORA_LINUX_DIR}/palmora.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME palmora)

    # The manual page and the changelog as Debian keeps them: gzip at its best, with no name
    # or time in the header.
    set(PALMORA_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
    set(PALMORA_MAKE_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake)
    add_custom_command(OUTPUT ${PALMORA_DEBIAN_DIR}/changelog.gz ${PALMORA_DEBIAN_DIR}/palmora.1.gz
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/CHANGELOG.md
            -DOUTPUT=${PALMORA_DEBIAN_DIR}/changelog -DPACKAGE=palmora -DVERSION=${PROJECT_VERSION}
            -DMAINTAINER=${PALMORA_MAINTAINER} -P ${PALMORA_MAKE_CHANGELOG}
        COMMAND ${CMAKE_COMMAND} -E copy ${PALMORA_LINUX_DIR}/palmora.1 ${PALMORA_DEBIAN_DIR}
        COMMAND gzip -9nf ${PALMORA_DEBIAN_DIR}/changelog ${PALMORA_DEBIAN_DIR}/palmora.1
        DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PALMORA_MAKE_CHANGELOG}
            ${PALMORA_LINUX_DIR}/palmora.1
        COMMENT "Compressing the manual page and the changelog in Debian's form"
        VERBATIM)
    add_custom_target(debian_docs ALL
        DEPENDS ${PALMORA_DEBIAN_DIR}/changelog.gz ${PALMORA_DEBIAN_DIR}/palmora.1.gz)
    install(FILES ${PALMORA_DEBIAN_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/palmora)
    install(FILES ${PALMORA_DEBIAN_DIR}/palmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    # A stripped install (the package's) drops the compiler's .comment notes too, as Debian's
    # own strip step does; plain `strip` keeps them.
    set(PALMORA_BINARIES ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:palmora>)
    if(PALMORA_QT_SOUND)
        list(APPEND PALMORA_BINARIES ${PALMORA_PLUGIN_DIR}/$<TARGET_FILE_NAME:palmora_qtsound>)
    endif()
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(BINARY ${PALMORA_BINARIES})
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${BINARY}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()")
endif()

set(CPACK_PACKAGE_NAME palmora)
set(CPACK_PACKAGE_VENDOR "${PALMORA_ORGANISATION}")
set(CPACK_PACKAGE_CONTACT "${PALMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exercise timer that works the right and the left side in turn")
set(CPACK_PACKAGE_DESCRIPTION
    "Palmora leads you through a fixed routine of four two-minute work intervals,\n\
right, left, right, left, with rests and spoken prompts, and keeps the dates\n\
of the completed runs.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from the program and its plugin themselves. It carries its own faces, so
# it needs no font package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
