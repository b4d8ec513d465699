# What the game installs besides its program and sound module, and the Debian package CPack
# builds from it (scripts/package). The headless runner is not part of it.

set(shm_id "org.quorvane.Shmyakalki")
set(shm_docdir "${CMAKE_INSTALL_DATADIR}/doc/shmyakalki")

# Desktop entry, metainfo, the MIME type of saved races.
install(FILES "${PROJECT_SOURCE_DIR}/assets/${shm_id}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/assets/${shm_id}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_SOURCE_DIR}/assets/${shm_id}.mime.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME "${shm_id}.xml")

# The icon: the SVG itself and PNGs rendered from it at build time.
install(FILES "${PROJECT_SOURCE_DIR}/assets/images/icon.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" RENAME "${shm_id}.svg")
find_program(SHM_RSVG_CONVERT rsvg-convert)
if(SHM_RSVG_CONVERT)
  set(shm_pngs)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png "${CMAKE_BINARY_DIR}/icons/${size}x${size}/${shm_id}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}"
      COMMAND "${SHM_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}"
              "${PROJECT_SOURCE_DIR}/assets/images/icon.svg"
      DEPENDS "${PROJECT_SOURCE_DIR}/assets/images/icon.svg"
      COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
    list(APPEND shm_pngs "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  add_custom_target(shm_icons ALL DEPENDS ${shm_pngs})
else()
  message(STATUS "rsvg-convert not found: the PNG icons are not built (scripts/deps --package)")
endif()

# Man page and the Debian changelog, compressed as Debian wants them; the copyright file.
find_program(SHM_GZIP gzip REQUIRED)
foreach(doc "assets/shmyakalki.6" "assets/debian/changelog")
  get_filename_component(name "${doc}" NAME)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/doc/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/doc"
    COMMAND "${SHM_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/${doc}" > "${CMAKE_BINARY_DIR}/doc/${name}.gz"
    DEPENDS "${PROJECT_SOURCE_DIR}/${doc}" VERBATIM)
  list(APPEND shm_docs "${CMAKE_BINARY_DIR}/doc/${name}.gz")
endforeach()
# The man page in Russian, where man finds it for a Russian locale.
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/doc/ru/shmyakalki.6.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/doc/ru"
  COMMAND "${SHM_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/assets/shmyakalki.ru.6" > "${CMAKE_BINARY_DIR}/doc/ru/shmyakalki.6.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/assets/shmyakalki.ru.6" VERBATIM)
list(APPEND shm_docs "${CMAKE_BINARY_DIR}/doc/ru/shmyakalki.6.gz")
add_custom_target(shm_docs ALL DEPENDS ${shm_docs})
install(FILES "${CMAKE_BINARY_DIR}/doc/shmyakalki.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${CMAKE_BINARY_DIR}/doc/ru/shmyakalki.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/ru/man6")
install(FILES "${CMAKE_BINARY_DIR}/doc/changelog.gz" "${PROJECT_SOURCE_DIR}/assets/debian/copyright"
        DESTINATION "${shm_docdir}")

# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "shmyakalki")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "Quorvane <glitches@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "race of points on squared paper for two to eight players")
set(CPACK_PACKAGE_DESCRIPTION
  "Two to eight players share one keyboard. On each turn a player presses a digit
of the numeric keypad, adds its unit vector to the dot's velocity and moves.
Leave the board and you are out; land on another player's dot and that player
is out. The last one left wins. Races can be saved and opened again; the board
size and a magnetic field can be set. The game speaks Russian and English.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example/shmyakalki/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts for the message boxes and file dialogs, which no library link names;
# the fonts the windows are laid out for (DejaVu Sans Condensed, in fonts-dejavu-extra, which
# builds on fonts-dejavu-core); the Qt libraries themselves (with the X11 platform plugin and the SVG
# icon engine) come from the links of the program and the sound module.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra")
# Qt's Wayland platform plugin: without it the game runs through XWayland there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
