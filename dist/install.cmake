# Installation and the Debian package, built by CPack from the same install rules.
# The data file is not installed: an installed copy keeps its settings per user.

include(GNUInstallDirs)

set(zok_icon_sizes 16 24 32 48 64 128 256)
set(dist_source ${CMAKE_CURRENT_LIST_DIR})
set(dist_build ${CMAKE_BINARY_DIR}/dist)
find_program(GZIP gzip REQUIRED)

# The program icon at the icon theme's sizes, from its own 32-pixel art.
add_executable(iconsizes ${PROJECT_SOURCE_DIR}/tools/iconsizes.cpp)
target_link_libraries(iconsizes PRIVATE zokdisplay)
target_precompile_headers(iconsizes REUSE_FROM zokdisplay)
set(icon_files "")
foreach(size IN LISTS zok_icon_sizes)
    list(APPEND icon_files ${dist_build}/icons/${size}x${size}/apps/${zok_app_id}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
    COMMAND iconsizes ${dist_build}/icons ${zok_app_id} ${zok_icon_sizes}
    DEPENDS iconsizes
    VERBATIM)

# The project has no address of its own to give: the package's maintainer is whoever builds it,
# named as Debian's tools name them (DEBFULLNAME, DEBEMAIL), else the building account here.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(zok_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    execute_process(COMMAND id -un OUTPUT_VARIABLE builder OUTPUT_STRIP_TRAILING_WHITESPACE)
    cmake_host_system_information(RESULT host QUERY FQDN)
    set(zok_maintainer "${builder} <${builder}@${host}>")
endif()
configure_file(${dist_source}/changelog.in ${dist_build}/changelog.signed @ONLY)

# Manual page and changelog compressed without a time stamp, so that the package is reproducible.
foreach(name zok.1 changelog)
    set(source ${dist_source}/${name})
    if(name STREQUAL "changelog")
        set(source ${dist_build}/changelog.signed)
    endif()
    add_custom_command(OUTPUT ${dist_build}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dist_build}/${name}
        COMMAND ${GZIP} -9nf ${dist_build}/${name}
        DEPENDS ${source}
        VERBATIM)
endforeach()
add_custom_target(dist_files ALL DEPENDS ${icon_files} ${dist_build}/zok.1.gz ${dist_build}/changelog.gz)

# The copyright file carries the licence text in the paragraph form that Debian reads.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(FIND "${license_text}" "Permission" license_start)
string(SUBSTRING "${license_text}" ${license_start} -1 license_body)
string(STRIP "${license_body}" license_body)
string(REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REPLACE "\n" "\n " license_body " ${license_body}")
configure_file(${dist_source}/copyright.in ${dist_build}/copyright @ONLY)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# Debian's hardening: the whole global offset table read-only once the program has started.
target_link_options(zok PRIVATE LINKER:-z,relro,-z,now)
install(TARGETS zok RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/help/zok.html DESTINATION ${CMAKE_INSTALL_DATADIR}/zok)
install(FILES ${dist_source}/${zok_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist_source}/${zok_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS zok_icon_sizes)
    install(FILES ${dist_build}/icons/${size}x${size}/apps/${zok_app_id}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${dist_build}/zok.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${dist_build}/copyright ${dist_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zok)
set(CPACK_PACKAGE_VENDOR "The zok developers")
set(CPACK_PACKAGE_CONTACT "${zok_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown timer in the guise of a time bomb")
set(CPACK_PACKAGE_DESCRIPTION [=[
zok counts down a duration of up to 23:59:59, set with three scroll bars.
A small counter sits in a corner of the desktop and shows the time left in
green, yellow and red seven-segment digits; a double-click sends it to
another corner, out of the mouse pointer's way. At zero it plays the
desktop's alarm sound, an explosion window appears and the desktop shows a
notification. The user interface is in Japanese.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' texts are Japanese; the program asks for IPA's or Noto's Gothic.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk")
# The alarm's sound comes from the freedesktop sound theme, through the sound server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, libcanberra-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
