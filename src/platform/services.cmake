# Message boxes, clipboard, sound, pointer, random numbers, translation, preferences.
target_sources(shm_platform
  PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/message_boxes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/translation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/victory_sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferences.cpp
  PUBLIC
    FILE_SET HEADERS BASE_DIRS ${CMAKE_CURRENT_LIST_DIR}/..
    FILES
      ${CMAKE_CURRENT_LIST_DIR}/services.h
      ${CMAKE_CURRENT_LIST_DIR}/platform_texts.h
      ${CMAKE_CURRENT_LIST_DIR}/twips.h
      ${CMAKE_CURRENT_LIST_DIR}/message_boxes.h
      ${CMAKE_CURRENT_LIST_DIR}/clipboard.h
      ${CMAKE_CURRENT_LIST_DIR}/random_source.h
      ${CMAKE_CURRENT_LIST_DIR}/translation.h
      ${CMAKE_CURRENT_LIST_DIR}/victory_sound.h
      ${CMAKE_CURRENT_LIST_DIR}/preferences.h
      ${CMAKE_CURRENT_LIST_DIR}/sound_player.h)

# Our own victory fanfare (assets/sounds/make_victory_sound.py makes it), played when
# "tada.wav" is missing. Added as its own resource object so the static library keeps it.
qt_add_resources(shm_platform "shm_sounds"
  PREFIX "/sounds"
  BASE "${PROJECT_SOURCE_DIR}/assets/sounds"
  FILES "${PROJECT_SOURCE_DIR}/assets/sounds/victory.wav")
