# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `./quor package` (cpack). Its dependencies are the shared
# libraries the programs use, as dpkg-shlibdeps finds them, and the one they load later.
# lintian --pedantic finds no error and no warning in it (tests/install/debian_package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quor-generator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tone generator for speakers, rooms, hearing and equipment")
# Lines of at most 80 characters, as Debian's package tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quor Generator plays test tones through the sound card: a constant frequency\n"
    "or a linear or logarithmic sweep, sine, square or triangular, at a level in\n"
    "decibel steps, for a period that loops or ends, continuous or pulsed.\n"
    "\n"
    "Four presets are kept in tone settings files (.qvp), and tone scripts (.qvs)\n"
    "play sequences of tones, written in the script editor that comes with it.\n"
    "The command-line program quorgen plays the same tones or writes them to WAV\n"
    "files.")
set(QUOR_DEBIAN_MAINTAINER
    "Quor Generator maintainers <maintainers@users.noreply.c-seed-3f135748.example>"
    CACHE STRING "Maintainer field of the Debian package and its changelog")
set(CPACK_PACKAGE_CONTACT ${QUOR_DEBIAN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUOR_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsndfile is loaded only when a file is rendered, and libcrypto only for quorgen's sums, so
# dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1, libssl3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The programs are stripped as Debian's own packages are, notes and compiler comments
# included (packaging/StripPrograms.cmake), rather than by cpack's plain strip.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/StripPrograms.cmake)
find_program(QUOR_STRIP NAMES strip REQUIRED)
set(CPACK_QUOR_STRIP ${QUOR_STRIP})

# Two packages of one commit are the same bytes: every file date is SOURCE_DATE_EPOCH, which
# is the commit's time unless the caller sets it (packaging/ReproducibleDates.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/ReproducibleDates.cmake)
set(CPACK_QUOR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_QUOR_RELEASE_EPOCH ${QUOR_RELEASE_EPOCH})

# What Debian asks of every package in its documentation folder: the terms in machine-readable
# form, the package's own changelog, and the README.
set(QUOR_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quor-generator)
execute_process(COMMAND date -u -R -d @${QUOR_RELEASE_EPOCH}
                OUTPUT_VARIABLE QUOR_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog.in
               ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz
  COMMAND ${QUOR_GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian
  VERBATIM)
add_custom_target(quor_debian_changelog ALL
                  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz
              ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/main-window.png
        DESTINATION ${QUOR_DOCDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quor-generator)
include(CPack)
