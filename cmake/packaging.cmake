# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging.
#
# A plain `cmake --install` puts the program in bin/ and its manual page in share/man/man6/,
# under whatever prefix is given. The Debian package (`cpack -G DEB` in the build tree) is
# made from a separate install component, debian, which no plain install touches: the program
# in /usr/games as Debian keeps games, the manual page gzipped, and the copyright file and
# changelog that every Debian package carries in /usr/share/doc/zarn.
#
# Both put the game on the desktop alike (desktop/): its desktop entry in share/applications,
# its AppStream metainfo in share/metainfo and its icon in the hicolor theme, as the page's
# SVG and as PNGs of 48, 64, 128, 256 and 512 pixels: the committed web/icon-N.png, which
# web/make_icons.sh draws from that SVG for both editions, so that no build draws them.

install(TARGETS zarn RUNTIME DESTINATION bin)
install(FILES doc/zarn.6 DESTINATION share/man/man6)

# The desktop's name for the game: the desktop entry's, the metainfo's and the icon's.
set(ZARN_APP_ID io.github.zarn.backgammon)
set(ZARN_ICON_SIZES 48 64 128 256 512)

# The desktop entry, the metainfo and the icons, under the prefix of the install given
# (ARGN: the install rules' component).
function(zarn_install_desktop_files)
  install(FILES desktop/${ZARN_APP_ID}.desktop DESTINATION share/applications ${ARGN})
  install(FILES desktop/${ZARN_APP_ID}.metainfo.xml DESTINATION share/metainfo ${ARGN})
  install(FILES web/icon.svg DESTINATION share/icons/hicolor/scalable/apps
          RENAME ${ZARN_APP_ID}.svg ${ARGN})
  foreach(size ${ZARN_ICON_SIZES})
    install(FILES web/icon-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZARN_APP_ID}.png ${ARGN})
  endforeach()
endfunction()
zarn_install_desktop_files()

set(CPACK_PACKAGE_NAME zarn)
set(CPACK_PACKAGE_CONTACT
    "ZARN BACKGAMMON maintainers <maintainers@users.noreply.c-seed-1bb8d186.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text-mode backgammon against a second player or the computer")
set(CPACK_PACKAGE_DESCRIPTION
    "ZARN BACKGAMMON ${PROJECT_VERSION} is a game of backgammon played as a line-by-line
dialogue at a character console. Player 1 plays O against a second person
or against the computer, which plays its first turn from an opening book
and every later turn by a fixed move scorer at one of two difficulty
levels, and which offers and answers doubles.
.
Moves are typed one die and one man at a time. Every game is recorded in
a small text file that can be listed at its end, and the instructions are
built in.")

# Only the debian component goes into the package, and as one package named zarn rather
# than one per component.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian wants manual pages and changelogs gzipped, and gzip -n leaves out the name and time
# so that the same sources make the same package.
find_program(ZARN_GZIP gzip REQUIRED)
set(ZARN_DEB_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(cmake/debian/changelog.in ${ZARN_DEB_DIR}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${ZARN_DEB_DIR}/zarn.6.gz ${ZARN_DEB_DIR}/changelog.Debian.gz
  COMMAND ${ZARN_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/doc/zarn.6 > ${ZARN_DEB_DIR}/zarn.6.gz
  COMMAND ${ZARN_GZIP} -9n -c ${ZARN_DEB_DIR}/changelog.Debian > ${ZARN_DEB_DIR}/changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/zarn.6 ${ZARN_DEB_DIR}/changelog.Debian
  COMMENT "Compressing the manual page and the changelog for the Debian package"
  VERBATIM)
add_custom_target(zarn_debian_files ALL
                  DEPENDS ${ZARN_DEB_DIR}/zarn.6.gz ${ZARN_DEB_DIR}/changelog.Debian.gz)

install(TARGETS zarn RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${ZARN_DEB_DIR}/zarn.6.gz DESTINATION share/man/man6
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES cmake/debian/copyright ${ZARN_DEB_DIR}/changelog.Debian.gz
        DESTINATION share/doc/zarn COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES cmake/debian/lintian-overrides DESTINATION share/lintian/overrides RENAME zarn
        COMPONENT debian EXCLUDE_FROM_ALL)
zarn_install_desktop_files(COMPONENT debian EXCLUDE_FROM_ALL)

include(CPack)
