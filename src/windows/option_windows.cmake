# The options window, the field dialog, splash, help and about, with the pictures they show.
target_sources(shm_windows
  PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/design_widgets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_options.ui
    ${CMAKE_CURRENT_LIST_DIR}/frm_more.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_more.ui
    ${CMAKE_CURRENT_LIST_DIR}/frm_splash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_splash.ui
    ${CMAKE_CURRENT_LIST_DIR}/frm_help.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_help.ui
    ${CMAKE_CURRENT_LIST_DIR}/frm_about.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_about.ui
    ${CMAKE_CURRENT_LIST_DIR}/info_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/who_plays.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_fits.cpp
  PUBLIC
    FILE_SET option_window_headers TYPE HEADERS BASE_DIRS ${CMAKE_CURRENT_LIST_DIR}/..
    FILES
      ${CMAKE_CURRENT_LIST_DIR}/design_widgets.h
      ${CMAKE_CURRENT_LIST_DIR}/frm_options.h
      ${CMAKE_CURRENT_LIST_DIR}/frm_more.h
      ${CMAKE_CURRENT_LIST_DIR}/frm_splash.h
      ${CMAKE_CURRENT_LIST_DIR}/frm_help.h
      ${CMAKE_CURRENT_LIST_DIR}/frm_about.h
      ${CMAKE_CURRENT_LIST_DIR}/info_windows.h
      ${CMAKE_CURRENT_LIST_DIR}/who_plays.h
      ${CMAKE_CURRENT_LIST_DIR}/help_text.h
      ${CMAKE_CURRENT_LIST_DIR}/option_texts.h
      ${CMAKE_CURRENT_LIST_DIR}/svg_drawing.h
      ${CMAKE_CURRENT_LIST_DIR}/text_fits.h)

# Our pictures. The race window takes the window icon from here too (":/images/icon.svg").
# Added as a resource object of its own so that the static library keeps it.
set(shm_images banner.svg emblem.svg logo.svg about.svg icon.svg pointer.svg)
list(TRANSFORM shm_images PREPEND "${PROJECT_SOURCE_DIR}/assets/images/")
qt_add_resources(shm_windows "shm_images"
  PREFIX "/images"
  BASE "${PROJECT_SOURCE_DIR}/assets/images"
  FILES ${shm_images})

# The game's icon drawn ahead of time at the sizes the X window system takes a window's icon in
# at ratio 1 (GameIcon). Where the build cannot run its own programs, the windows draw the SVG.
set(SHM_ICON_SIZES 16 32 64 128)
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(shm_icon_pictures ${CMAKE_CURRENT_LIST_DIR}/icon_pictures.cpp)
  target_link_libraries(shm_icon_pictures PRIVATE Qt6::Gui)
  shm_qt_strict(shm_icon_pictures)
  set(shm_icon_dir "${CMAKE_CURRENT_BINARY_DIR}/icon")
  set(shm_icon_pictures ${SHM_ICON_SIZES})
  list(TRANSFORM shm_icon_pictures REPLACE "(.+)" "${shm_icon_dir}/\\1.argb")
  add_custom_command(
    OUTPUT ${shm_icon_pictures}
    COMMAND shm_icon_pictures "${PROJECT_SOURCE_DIR}/assets/images/icon.svg" "${shm_icon_dir}"
            ${SHM_ICON_SIZES}
    DEPENDS shm_icon_pictures "${PROJECT_SOURCE_DIR}/assets/images/icon.svg"
    COMMENT "Drawing the game's icon ahead of time"
    VERBATIM)
  qt_add_resources(shm_windows "shm_icon_pictures"
    PREFIX "/images/icon"
    BASE "${shm_icon_dir}"
    FILES ${shm_icon_pictures}
    OPTIONS --no-compress)
endif()

# The options window's banner and emblem, and the pencil pointer, drawn ahead of time at ratio 1
# (shm_option_pictures). The places are the form's (frm_options.ui: imgBanner, imgEmblem); where
# the form's places differ, or the build cannot run its own programs, the window draws the SVGs.
set(SHM_BANNER_PLACE 447 71)
set(SHM_EMBLEM_PLACE 32 8 57 49)
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(shm_option_pictures ${CMAKE_CURRENT_LIST_DIR}/option_pictures.cpp)
  target_include_directories(shm_option_pictures PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(shm_option_pictures PRIVATE Qt6::Gui Qt6::Svg)
  shm_qt_strict(shm_option_pictures)
  set(shm_option_picture_dir "${CMAKE_CURRENT_BINARY_DIR}/option_pictures")
  list(GET SHM_BANNER_PLACE 0 shm_bw)
  list(GET SHM_BANNER_PLACE 1 shm_bh)
  list(GET SHM_EMBLEM_PLACE 0 shm_ex)
  list(GET SHM_EMBLEM_PLACE 1 shm_ey)
  list(GET SHM_EMBLEM_PLACE 2 shm_ew)
  list(GET SHM_EMBLEM_PLACE 3 shm_eh)
  set(shm_option_pictures
      "${shm_option_picture_dir}/banner_${shm_bw}x${shm_bh}.argb"
      "${shm_option_picture_dir}/emblem_${shm_ew}x${shm_eh}_at_${shm_ex}_${shm_ey}.argb"
      "${shm_option_picture_dir}/pointer.argb")
  set(shm_option_svgs banner.svg emblem.svg pointer.svg)
  list(TRANSFORM shm_option_svgs PREPEND "${PROJECT_SOURCE_DIR}/assets/images/")
  add_custom_command(
    OUTPUT ${shm_option_pictures}
    COMMAND shm_option_pictures ${shm_option_svgs} "${shm_option_picture_dir}"
            ${SHM_BANNER_PLACE} ${SHM_EMBLEM_PLACE}
    DEPENDS shm_option_pictures ${shm_option_svgs}
    COMMENT "Drawing the options window's pictures and the pencil pointer ahead of time"
    VERBATIM)
  qt_add_resources(shm_windows "shm_option_pictures"
    PREFIX "/images/drawn"
    BASE "${shm_option_picture_dir}"
    FILES ${shm_option_pictures}
    # Read where they lie in the program's file: no copy unpacked at each start.
    OPTIONS --no-compress)
endif()
