# Widget tests of the options window, the field dialog, splash, help and about, and of the Qt
# file dialogs. Qt Test on the offscreen platform; message boxes and file dialogs of the window
# tests are scripted fakes, the race window a recording one.
add_library(shm_option_window_fakes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/option_fakes.h
  ${CMAKE_CURRENT_LIST_DIR}/option_fakes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_fixture.h
  ${PROJECT_SOURCE_DIR}/tests/engine/recording_window.h
  ${PROJECT_SOURCE_DIR}/tests/engine/recording_window.cpp)
target_include_directories(shm_option_window_fakes PUBLIC
  ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(shm_option_window_fakes PUBLIC shm_windows Qt6::Test)
shm_qt_strict(shm_option_window_fakes)

foreach(test options_window_test start_up_test info_windows_test file_dialogs_test)
  add_executable(${test} ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp)
  set_target_properties(${test} PROPERTIES AUTOMOC ON)
  target_link_libraries(${test} PRIVATE shm_option_window_fakes)
  shm_qt_strict(${test})
  add_test(NAME ${test} COMMAND ${test})
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    LABELS "windows;gui")
endforeach()

# The options window and the field dialog at three scales of the screen.
add_executable(window_scale_test ${CMAKE_CURRENT_LIST_DIR}/window_scale_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/test_language.cpp)
set_target_properties(window_scale_test PROPERTIES AUTOMOC ON)
target_link_libraries(window_scale_test PRIVATE shm_option_window_fakes)
shm_qt_strict(window_scale_test)
foreach(scale 1 1.5 2)
  add_test(NAME window_scale_test_${scale} COMMAND window_scale_test)
  set_tests_properties(window_scale_test_${scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale}"
    LABELS "windows;gui")
endforeach()
# And with no condensed face installed (fonts-dejavu-extra missing): fontconfig told to reject
# every condensed face of the system.
foreach(scale 1 2)
  add_test(NAME window_scale_test_no_condensed_${scale} COMMAND window_scale_test)
  set_tests_properties(window_scale_test_no_condensed_${scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale};SHM_NO_CONDENSED_FACE=1;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/data/fonts/no_condensed.conf"
    LABELS "windows;gui")
endforeach()

# The splash drawn ahead of time, at each ratio it is made for and at one it is not.
add_executable(splash_picture_test ${CMAKE_CURRENT_LIST_DIR}/splash_picture_test.cpp)
set_target_properties(splash_picture_test PROPERTIES AUTOMOC ON)
target_link_libraries(splash_picture_test PRIVATE shm_app Qt6::Test)
string(REPLACE ";" "," shm_splash_ratio_list "${SHM_SPLASH_RATIOS}")
target_compile_definitions(splash_picture_test PRIVATE
  SHM_SPLASH_RATIOS="${shm_splash_ratio_list}")
shm_qt_strict(splash_picture_test)
foreach(scale 1 1.25 1.5 1.75 2 1.1)
  add_test(NAME splash_picture_test_${scale} COMMAND splash_picture_test)
  set_tests_properties(splash_picture_test_${scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale}"
    LABELS "windows;gui")
endforeach()

# The game's start-up wiring: settings in the per-user folder, the command line.
add_executable(app_start_test ${CMAKE_CURRENT_LIST_DIR}/app_start_test.cpp)
set_target_properties(app_start_test PROPERTIES AUTOMOC ON)
target_link_libraries(app_start_test PRIVATE shm_app shm_option_window_fakes)
target_compile_definitions(app_start_test PRIVATE
  SHM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
shm_qt_strict(app_start_test)
add_test(NAME app_start_test COMMAND app_start_test)
set_tests_properties(app_start_test PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "windows;gui")

# The saved races' MIME type as the package installs it.
add_executable(mime_type_test ${CMAKE_CURRENT_LIST_DIR}/mime_type_test.cpp)
set_target_properties(mime_type_test PROPERTIES AUTOMOC ON)
target_link_libraries(mime_type_test PRIVATE Qt6::Test)
target_compile_definitions(mime_type_test PRIVATE
  SHM_MIME_XML="${PROJECT_SOURCE_DIR}/assets/org.quorvane.Shmyakalki.mime.xml")
shm_qt_strict(mime_type_test)
add_test(NAME mime_type_test COMMAND mime_type_test)

# The same windows in English: every English text whole at the designed places too.
foreach(scale 1 1.5 2)
  add_test(NAME window_scale_test_en_${scale} COMMAND window_scale_test)
  set_tests_properties(window_scale_test_en_${scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale};SHM_TEST_LANGUAGE=en"
    LABELS "windows;gui")
endforeach()
foreach(scale 1 2)
  add_test(NAME window_scale_test_en_no_condensed_${scale} COMMAND window_scale_test)
  set_tests_properties(window_scale_test_en_no_condensed_${scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale};SHM_TEST_LANGUAGE=en;SHM_NO_CONDENSED_FACE=1;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/data/fonts/no_condensed.conf"
    LABELS "windows;gui")
endforeach()

# The game in each of its languages: the choice, every window, a whole race, the command line.
add_executable(languages_test ${CMAKE_CURRENT_LIST_DIR}/languages_test.cpp)
set_target_properties(languages_test PROPERTIES AUTOMOC ON)
target_link_libraries(languages_test PRIVATE shm_option_window_fakes shm_scripted_services shm_app)
shm_qt_strict(languages_test)
add_test(NAME languages_test COMMAND languages_test)
set_tests_properties(languages_test PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  LABELS "windows;gui")

# Text fits remembered between runs: the options window the same with and without them.
add_executable(text_fits_test ${CMAKE_CURRENT_LIST_DIR}/text_fits_test.cpp)
set_target_properties(text_fits_test PROPERTIES AUTOMOC ON)
target_link_libraries(text_fits_test PRIVATE shm_option_window_fakes)
shm_qt_strict(text_fits_test)
foreach(scale 1 2)
  add_test(NAME text_fits_test_${scale} COMMAND text_fits_test)
  set_tests_properties(text_fits_test_${scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale}"
    LABELS "windows;gui")
endforeach()
