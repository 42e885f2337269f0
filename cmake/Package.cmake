# `cpack -G DEB` in a build tree: a Debian package of what `cmake --install`
# puts under the prefix (the program, its private libraries, driver and data,
# the codec libraries with their headers and pkg-config files, the desktop
# entry, the manual page, the copyright file and the changelog). Library dependencies come from
# dpkg-shlibdeps; our own libraries are found in the tree being packed. The
# packed files are stripped; the build tree keeps its symbols.

set(SCANDESK_VERSION 1.0.0)
# Also the signer of package/changelog's entries.
set(SCANDESK_PACKAGE_MAINTAINER "Scandesk Maintainers <maintainers@scandesk.example.org>")

# The documents every Debian package carries: the copyright file as it is, the
# changelog and the manual page compressed the way Debian wants them (gzip -9,
# no name or time stamp), written again whenever their text changes.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
foreach(document changelog scandesk.1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/package/${document})
  execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/package/${document}
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/${document}.gz RESULT_VARIABLE gzip_result)
  if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress package/${document}")
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION share/doc/scandesk)
install(FILES ${CMAKE_BINARY_DIR}/package/scandesk.1.gz DESTINATION share/man/man1)

set(CPACK_PACKAGE_NAME scandesk)
set(CPACK_PACKAGE_VERSION ${SCANDESK_VERSION})
set(CPACK_PACKAGE_VENDOR "Scandesk")
set(CPACK_PACKAGE_CONTACT "${SCANDESK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cheque and document scanning program")
set(CPACK_PACKAGE_DESCRIPTION [[
Scandesk drives a cheque and document scanner of the QX-770k family: it
scans single pages and batches, names and saves every page as TIFF
(uncompressed, CCITT Group 4, JPEG), JPEG or BMP, reads MICR code lines and
OCR text, shows pages in up to four windows with zoom and rotation, opens
TIFF, BMP and JPEG files and prints them to CUPS printers or to PNG files.
This package runs it with a simulated scanner.

It also ships two bi-level image codec libraries for other programs, with
their C headers and pkg-config files: faxcodec (CCITT T.4/T.6) and
jbigcodec (JBIG, ITU-T T.82).]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/${SCANDESK_LIBRARY_DIR}" "${CMAKE_BINARY_DIR}/${SCANDESK_LIBRARY_DIR}/Tarsk Electronics/QX770k")
# Read at run time, not linked: the interface font and the face that draws
# Japanese, Chinese and Korean texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
# No ldconfig calls: nothing of ours is for the system's library search.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/package/drop_ldconfig_calls.cmake)
include(CPack)
