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
