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
# The package documents itself as Debian packages do: the licences, the changelog (compressed)
# and the README.
find_program(PC_GZIP gzip REQUIRED)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND ${PC_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog} ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${PC_DOC_DIR})

# Man pages: each page takes the version, the examples' place and the shared settings of the PC
# layer, and is installed compressed, as Debian keeps them.
file(READ ${PROJECT_SOURCE_DIR}/man/pc_layer_settings.man PC_LAYER_SETTINGS)
string(STRIP "${PC_LAYER_SETTINGS}" PC_LAYER_SETTINGS)
set(VERSION ${PROJECT_VERSION})
set(EXAMPLES ${CMAKE_INSTALL_PREFIX}/${PC_DOC_DIR}/examples)
set(pages)
# pc_man_page(NAME SECTION): man/NAME.SECTION.in, configured, compressed and installed.
function(pc_man_page name section)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.${section})
  configure_file(${PROJECT_SOURCE_DIR}/man/${name}.${section}.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz COMMAND ${PC_GZIP} -9nkf ${page} DEPENDS ${page}
                     COMMENT "Compressing ${name}.${section}")
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  set(pages ${pages} ${page}.gz PARENT_SCOPE)
endfunction()
foreach(program ${PC_PROGRAMS})
  pc_man_page(${program} 1)
endforeach()
pc_man_page(velmora-script 5)  # the script language's reference
pc_man_page(velmora-modem 7)   # the modem behind a COM port
add_custom_target(man_pages ALL DEPENDS ${pages})

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; what they load at run
# time and the viewer's font are named here, since no linker sees them.
set(PC_RUNTIME_PACKAGES "libsdl2-2.0-0" CACHE STRING
    "Debian packages of libraries the programs load at run time (comma-separated)")
# The font: the first choice installs without a question; console-data (whose configuration
# asks about keymaps) is only the alternative.
set(PC_SIVO_FONT_PACKAGES "xfonts-terminus-dos | console-data" CACHE STRING
    "Debian packages of the console font the viewer's window draws with (first choice first)")
set(depends ${PC_RUNTIME_PACKAGES})
if(PC_SIVO_FONT_PACKAGES)
  string(APPEND depends ", ${PC_SIVO_FONT_PACKAGES}")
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
# The default of PC_PRINTER is the system print spooler; the MiniTerminal moves files with lrzsz.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client | lpr, lrzsz")
include(CPack)
