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
      ${CMAKE_CURRENT_LIST_DIR}/option_texts.h)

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
    FILES ${shm_icon_pictures})
endif()
