# scandesk_install_codec(TARGET HEADER file DESCRIPTION text)
# A codec library for other programs: a real shared library with a version and
# a SONAME (libTARGET.so.1) in the private library folder, its public C header
# in include/scandesk/, and a pkg-config file (TARGET.pc in the multiarch
# library folder's pkgconfig/, as Debian keeps them) whose paths are relative
# to its own place, so the tree can be installed under any prefix. The library folder is not one the system searches: the link flags
# carry it as the program's RUNPATH.
set(SCANDESK_CODEC_VERSION 1.0.0)
set(SCANDESK_CODEC_SOVERSION 1)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(SCANDESK_PKGCONFIG_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig)
  set(SCANDESK_PKGCONFIG_PREFIX "\${pcfiledir}/../../..")
else()
  set(SCANDESK_PKGCONFIG_DIR lib/pkgconfig)
  set(SCANDESK_PKGCONFIG_PREFIX "\${pcfiledir}/../..")
endif()

function(scandesk_install_codec target)
  cmake_parse_arguments(C "" "HEADER;DESCRIPTION" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    VERSION ${SCANDESK_CODEC_VERSION}
    SOVERSION ${SCANDESK_CODEC_SOVERSION})
  install(TARGETS ${target} LIBRARY DESTINATION ${SCANDESK_LIBRARY_DIR})
  install(FILES ${C_HEADER} DESTINATION include/scandesk)

  set(pc ${CMAKE_BINARY_DIR}/pkgconfig/${target}.pc)
  file(CONFIGURE OUTPUT ${pc} CONTENT [[
prefix=@SCANDESK_PKGCONFIG_PREFIX@
libdir=${prefix}/@SCANDESK_LIBRARY_DIR@
includedir=${prefix}/include/scandesk

Name: @target@
Description: @C_DESCRIPTION@
Version: @SCANDESK_CODEC_VERSION@
Libs: -L${libdir} -Wl,-rpath,${libdir} -l@target@
Cflags: -I${includedir}
]] @ONLY)
  install(FILES ${pc} DESTINATION ${SCANDESK_PKGCONFIG_DIR})
endfunction()
