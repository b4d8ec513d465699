# frmMain and the race window host.
target_sources(shm_windows
  PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/board_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_main_menus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_main.ui
    ${CMAKE_CURRENT_LIST_DIR}/race_window_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/race_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/steering_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/colour_blind_palette.cpp
    ${CMAKE_CURRENT_LIST_DIR}/replay_window.cpp
  PUBLIC
    FILE_SET HEADERS BASE_DIRS ${CMAKE_CURRENT_LIST_DIR}/..
    FILES
      ${CMAKE_CURRENT_LIST_DIR}/board_view.h
      ${CMAKE_CURRENT_LIST_DIR}/frm_main.h
      ${CMAKE_CURRENT_LIST_DIR}/race_window_host.h
      ${CMAKE_CURRENT_LIST_DIR}/race_window_links.h
      ${CMAKE_CURRENT_LIST_DIR}/race_input.h
      ${CMAKE_CURRENT_LIST_DIR}/steering_keys.h
      ${CMAKE_CURRENT_LIST_DIR}/colour_blind_palette.h
      ${CMAKE_CURRENT_LIST_DIR}/replay_window.h)
