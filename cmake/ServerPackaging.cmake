# The server's Debian package, shmyakalki-server: the "server" install component, packed by a
# CPack configuration of its own (CPackServerConfig.cmake in the build folder) so that the game's
# package keeps its name and contents. scripts/package runs
#   cpack --config CPackServerConfig.cmake

# Its man page and Debian changelog, compressed as Debian wants them, and the copyright file.
find_program(SHM_GZIP gzip REQUIRED)
set(shm_server_docs)
foreach(doc "assets/server/shmyakalki-server.1" "assets/server/debian/changelog")
  get_filename_component(name "${doc}" NAME)
  set(out "${CMAKE_BINARY_DIR}/server-doc/${name}.gz")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/server-doc"
    COMMAND "${SHM_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/${doc}" > "${out}"
    DEPENDS "${PROJECT_SOURCE_DIR}/${doc}" VERBATIM)
  list(APPEND shm_server_docs "${out}")
endforeach()
add_custom_target(shm_server_docs ALL DEPENDS ${shm_server_docs})
install(FILES "${CMAKE_BINARY_DIR}/server-doc/shmyakalki-server.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT server EXCLUDE_FROM_ALL)
install(FILES "${CMAKE_BINARY_DIR}/server-doc/changelog.gz" "${PROJECT_SOURCE_DIR}/assets/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/shmyakalki-server" COMPONENT server
        EXCLUDE_FROM_ALL)

set(shm_server_control "")
foreach(script postinst prerm postrm)
  list(APPEND shm_server_control "${PROJECT_SOURCE_DIR}/assets/server/debian/${script}")
endforeach()

# Only what a CPack run needs; the description's lines after the first are indented by CPack.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/CPackServerConfig.cmake" @ONLY CONTENT [[
set(CPACK_GENERATOR "DEB")
set(CPACK_CMAKE_GENERATOR "@CMAKE_GENERATOR@")
set(CPACK_INSTALL_CMAKE_PROJECTS "@CMAKE_BINARY_DIR@;@PROJECT_NAME@;server;/")
set(CPACK_PACKAGE_DIRECTORY "@CMAKE_BINARY_DIR@")
# The unit starts /usr/bin/shmyakalki-server: the package is laid out under /usr whatever the
# build's own install prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGE_NAME "shmyakalki-server")
set(CPACK_PACKAGE_VERSION "@PROJECT_VERSION@")
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "Quorvane <glitches@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "server of network races of the game Shmyakalki")
set(CPACK_PACKAGE_DESCRIPTION "Holds rooms of network races of Shmyakalki, a race of points on squared
paper, and serves them over WebSocket (ws://, or wss:// with a certificate):
many rooms at once, without any window. Every room is kept on disk after
every move and resumed when the server starts again. A systemd unit runs it
under a dynamic user of its own.")
set(CPACK_RESOURCE_FILE_LICENSE "@PROJECT_SOURCE_DIR@/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example/shmyakalki/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "@shm_server_control@")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_FILE_NAME "shmyakalki-server-@PROJECT_VERSION@-Linux")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "shmyakalki-server @PROJECT_VERSION@")
set(CPACK_PACKAGE_DEFAULT_LOCATION "/")
set(CPACK_SYSTEM_NAME "Linux")
set(CPACK_TOPLEVEL_TAG "Linux")
set(CPACK_OBJCOPY_EXECUTABLE "@CMAKE_OBJCOPY@")
set(CPACK_OBJDUMP_EXECUTABLE "@CMAKE_OBJDUMP@")
set(CPACK_READELF_EXECUTABLE "@CMAKE_READELF@")
set(CPACK_OUTPUT_CONFIG_FILE "@CMAKE_BINARY_DIR@/CPackServerConfig.cmake")
]])
