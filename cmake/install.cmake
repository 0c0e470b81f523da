# Installing the suite (make install, with PREFIX and DESTDIR) and its Debian package (make package):
# the programs, a man page for each, and the example scripts.
include(GNUInstallDirs)

set(PC_PACKAGE_NAME velmora-suite)
set(PC_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PC_PACKAGE_NAME})

set(PC_PROGRAMS velmora sivoirc quernel)
if(TARGET sivo)
  list(APPEND PC_PROGRAMS sivo)
endif()
install(TARGETS ${PC_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${PC_DOC_DIR}/examples)

# Man pages: each page takes the version, the examples' place and the shared settings of the PC
# layer, and is installed compressed, as Debian keeps them.
find_program(PC_GZIP gzip REQUIRED)
file(READ ${PROJECT_SOURCE_DIR}/man/pc_layer_settings.man PC_LAYER_SETTINGS)
string(STRIP "${PC_LAYER_SETTINGS}" PC_LAYER_SETTINGS)
set(VERSION ${PROJECT_VERSION})
set(EXAMPLES ${CMAKE_INSTALL_PREFIX}/${PC_DOC_DIR}/examples)
set(pages)
foreach(program ${PC_PROGRAMS})
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${program}.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz COMMAND ${PC_GZIP} -9nkf ${page} DEPENDS ${page}
                     COMMENT "Compressing ${program}.1")
  list(APPEND pages ${page}.gz)
endforeach()
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The script language's reference, section 5 (file formats).
set(page ${CMAKE_BINARY_DIR}/man/velmora-script.5)
configure_file(${PROJECT_SOURCE_DIR}/man/velmora-script.5.in ${page} @ONLY)
add_custom_command(OUTPUT ${page}.gz COMMAND ${PC_GZIP} -9nkf ${page} DEPENDS ${page}
                   COMMENT "Compressing velmora-script.5")
install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
add_custom_target(man_pages ALL DEPENDS ${pages} ${page}.gz)

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; what they load at run
# time and the viewer's font are named here, since no linker sees them.
set(PC_RUNTIME_PACKAGES "libsdl2-2.0-0" CACHE STRING
    "Debian packages of libraries the programs load at run time (comma-separated)")
set(PC_SIVO_FONT_PACKAGE "console-data" CACHE STRING
    "Debian package of the console font the viewer's window draws with")
set(depends ${PC_RUNTIME_PACKAGES})
if(PC_SIVO_FONT_PACKAGE)
  string(APPEND depends ", ${PC_SIVO_FONT_PACKAGE}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PC_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS communication scripts, text viewer and log converters")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Four text-mode programs of a DOS PC, rebuilt for Linux: velmora runs communication scripts "
       "over a serial line or the network, sivo shows text files with smooth scrolling, sivoirc "
       "turns a logged IRC session into text and quernel turns a mail folder into velmora's logs.")
set(CPACK_PACKAGE_CONTACT "Velmora suite developers <velmora-suite@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
# The default of PC_PRINTER is the system print spooler.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client | lpr")
include(CPack)
