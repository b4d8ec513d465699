# The race window played through real widgets, and the platform services it uses.
add_library(shm_scripted_services STATIC)
target_sources(shm_scripted_services PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scripted_services.h ${CMAKE_CURRENT_LIST_DIR}/scripted_services.cpp)
target_link_libraries(shm_scripted_services PUBLIC shm_windows shm_platform shm_engine)
shm_qt_strict(shm_scripted_services)

# One executable per subject, all on the fixture of race_window_fixture.h: the window and its
# races, the keys and the mouse, the board's zoom and palette, and the picture for the docs
# (SHM_SCREENSHOT_DIR; skipped without it).
foreach(subject race_window race_keys board_zoom race_screenshot)
  if(subject STREQUAL "race_screenshot")
    set(target race_screenshot)
    set(source race_screenshot.cpp)
  else()
    set(target ${subject}_tests)
    set(source ${subject}_test.cpp)
  endif()
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${source}
                           ${CMAKE_CURRENT_LIST_DIR}/race_window_fixture.h)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE shm_scripted_services Qt6::Test Qt6::Widgets)
  shm_qt_strict(${target})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()

add_executable(platform_services_tests ${CMAKE_CURRENT_LIST_DIR}/platform_services_test.cpp)
set_target_properties(platform_services_tests PROPERTIES AUTOMOC ON)
target_link_libraries(platform_services_tests PRIVATE shm_platform Qt6::Test Qt6::Widgets)
shm_qt_strict(platform_services_tests)
add_test(NAME platform_services_tests COMMAND platform_services_tests)

# The colour-blind palette measured with the colour arithmetic that only the tests need.
add_executable(colour_science_tests ${CMAKE_CURRENT_LIST_DIR}/colour_science_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colour_science.h ${CMAKE_CURRENT_LIST_DIR}/colour_science.cpp)
set_target_properties(colour_science_tests PROPERTIES AUTOMOC ON)
target_link_libraries(colour_science_tests PRIVATE shm_windows Qt6::Test Qt6::Gui)
shm_qt_strict(colour_science_tests)
add_test(NAME colour_science_tests COMMAND colour_science_tests)

set_tests_properties(platform_services_tests colour_science_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The preferences file beside race.cfg.
add_executable(preferences_tests ${CMAKE_CURRENT_LIST_DIR}/preferences_test.cpp)
set_target_properties(preferences_tests PROPERTIES AUTOMOC ON)
target_link_libraries(preferences_tests PRIVATE shm_platform Qt6::Test)
shm_qt_strict(preferences_tests)
add_test(NAME preferences_tests COMMAND preferences_tests)

# The computer's turns in the real race window.
add_executable(think_timer_tests ${CMAKE_CURRENT_LIST_DIR}/think_timer_test.cpp)
set_target_properties(think_timer_tests PROPERTIES AUTOMOC ON)
target_link_libraries(think_timer_tests PRIVATE shm_scripted_services Qt6::Test Qt6::Widgets)
shm_qt_strict(think_timer_tests)
add_test(NAME think_timer_tests COMMAND think_timer_tests)
set_tests_properties(think_timer_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Computer players and danger marks through the options window and the race window.
add_executable(computer_players_window_tests
  ${CMAKE_CURRENT_LIST_DIR}/computer_players_window_test.cpp)
set_target_properties(computer_players_window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(computer_players_window_tests PRIVATE
  shm_scripted_services shm_option_window_fakes Qt6::Test Qt6::Widgets)
shm_qt_strict(computer_players_window_tests)
add_test(NAME computer_players_window_tests COMMAND computer_players_window_tests)
set_tests_properties(computer_players_window_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "windows;gui")

# The board at a zoom: how it is drawn and how the view follows the race.
add_executable(zoomed_view_tests ${CMAKE_CURRENT_LIST_DIR}/zoomed_view_test.cpp)
set_target_properties(zoomed_view_tests PROPERTIES AUTOMOC ON)
target_link_libraries(zoomed_view_tests PRIVATE shm_scripted_services Qt6::Test Qt6::Widgets)
shm_qt_strict(zoomed_view_tests)
add_test(NAME zoomed_view_tests COMMAND zoomed_view_tests)
set_tests_properties(zoomed_view_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                     LABELS "windows;gui")

# Undo and redo in the race window.
add_executable(race_undo_tests ${CMAKE_CURRENT_LIST_DIR}/race_undo_test.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/race_window_fixture.h)
set_target_properties(race_undo_tests PROPERTIES AUTOMOC ON)
target_link_libraries(race_undo_tests PRIVATE shm_scripted_services Qt6::Test Qt6::Widgets)
shm_qt_strict(race_undo_tests)
add_test(NAME race_undo_tests COMMAND race_undo_tests)
set_tests_properties(race_undo_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# "Просмотр гонки".
add_executable(replay_window_tests ${CMAKE_CURRENT_LIST_DIR}/replay_window_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/race_window_fixture.h)
set_target_properties(replay_window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(replay_window_tests PRIVATE shm_scripted_services Qt6::Test Qt6::Widgets)
shm_qt_strict(replay_window_tests)
add_test(NAME replay_window_tests COMMAND replay_window_tests)
set_tests_properties(replay_window_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The board exported as PNG and SVG.
add_executable(board_export_tests ${CMAKE_CURRENT_LIST_DIR}/board_export_test.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/race_window_fixture.h)
set_target_properties(board_export_tests PROPERTIES AUTOMOC ON)
target_link_libraries(board_export_tests PRIVATE shm_scripted_services Qt6::Test Qt6::Widgets)
shm_qt_strict(board_export_tests)
add_test(NAME board_export_tests COMMAND board_export_tests)
set_tests_properties(board_export_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
