# The Debian package, `cpack -G DEB` in a build configured for /usr with Debian's build flags
# (`make deb`). Its dependencies are what dpkg-shlibdeps finds the programs and the module use.
set(KESTRIN_DEB_VERSION "${PROJECT_VERSION}-1")
execute_process(COMMAND date -u -R -d "${KESTRIN_RELEASE_DATE}"
  OUTPUT_VARIABLE KESTRIN_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(debian/changelog.Debian.in changelog.Debian @ONLY)
add_custom_command(OUTPUT changelog.Debian.gz
  COMMAND gzip -9nc changelog.Debian > changelog.Debian.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian VERBATIM)
add_custom_target(kestrin_deb_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)

# Only the package carries the Debian changelog: cpack adds it to its staging tree.
set(CPACK_KESTRIN_CHANGELOG "${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz")
set(CPACK_KESTRIN_DOC_DIR "${KESTRIN_DOC_DIR}")
set(CPACK_KESTRIN_ELF_FILES "${CMAKE_INSTALL_BINDIR}/kestrin-cli" "${KESTRIN_MODULE_INSTALL_DIR}/libkestrin_ffmpeg.so")
if(TARGET kestrin)
  list(APPEND CPACK_KESTRIN_ELF_FILES "${CMAKE_INSTALL_BINDIR}/kestrin")
endif()
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/debian/finish_staging.cmake")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Kestrin developers")
set(CPACK_PACKAGE_CONTACT "${KESTRIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the picture cuts in a video and write them as MIDI markers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KESTRIN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary is the first line of the control file's Description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Kestrin finds the picture cuts in a video file and writes them as markers
into a Standard MIDI File, for film and TV composers and sound editors.
Imported into a sequencer session that starts at the session timecode,
every cut of the picture is a marker on the timeline.
.
It compares the colour of every decoded frame, detects the frames that
stand out from their neighbours (no marker for fades, dissolves or
flashes), or, nearly at once, marks the key frames that fall off the
encoder's regular interval. The cuts can be reviewed before they are
written: signal and threshold over a timecode ruler, the frames either
side of each cut, ticking, nudging, adding and removing by mouse or key.
.
Beside the marker file it writes a CSV list, a CMX 3600 EDL or an
OpenTimelineIO timeline on request, and it compares a new version of a
reel with an earlier one into a change list and conform markers. Frame
rates of 30, 29.97 (drop-frame or not), 25, 24 and 23.976 are supported.
.
The package holds the Qt window, kestrin, and the command-line program,
kestrin-cli.")

include(CPack)
