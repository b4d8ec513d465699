# The game's translations: lupdate reads the marked texts of the sources and forms into the
# .ts files kept in translations/, lrelease makes the .qm files the game loads from its
# resources. The tools are Qt's (Debian: qt6-l10n-tools); Russian is the texts' own language
# and has no file.
set(SHM_LANGUAGES en CACHE STRING "Languages the game is translated into, besides Russian")

find_program(SHM_LUPDATE lupdate
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin NO_DEFAULT_PATH REQUIRED)
find_program(SHM_LRELEASE lrelease
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin NO_DEFAULT_PATH REQUIRED)

# Every file that may hold a text a person sees; the runner's output and the files' keys are
# data and are not marked.
file(GLOB_RECURSE shm_translated_sources CONFIGURE_DEPENDS
  LIST_DIRECTORIES false
  "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h" "${PROJECT_SOURCE_DIR}/src/*.ui")
list(SORT shm_translated_sources)
set(shm_lupdate_list "${CMAKE_CURRENT_BINARY_DIR}/lupdate_sources.lst")
list(JOIN shm_translated_sources "\n" shm_lupdate_text)
file(CONFIGURE OUTPUT "${shm_lupdate_list}" CONTENT "${shm_lupdate_text}\n")
# No line numbers in the .ts files: a change elsewhere in a source does not touch them.
set(SHM_LUPDATE_OPTIONS -locations none -no-obsolete -source-language ru)

set(shm_ts_files)
set(shm_qm_files)
set(shm_qm_dir "${CMAKE_CURRENT_BINARY_DIR}/i18n")
foreach(language IN LISTS SHM_LANGUAGES)
  set(ts "${PROJECT_SOURCE_DIR}/translations/shmyakalki_${language}.ts")
  set(qm "${shm_qm_dir}/shmyakalki_${language}.qm")
  add_custom_command(
    OUTPUT "${qm}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${shm_qm_dir}"
    COMMAND "${SHM_LRELEASE}" -silent "${ts}" -qm "${qm}"
    DEPENDS "${ts}"
    COMMENT "Making the ${language} translation"
    VERBATIM)
  list(APPEND shm_ts_files "${ts}")
  list(APPEND shm_qm_files "${qm}")
endforeach()

# cmake --build build --target update_translations: brings the .ts files up to date with the
# sources (new texts come in unfinished, texts gone from the sources are dropped).
add_custom_target(update_translations
  COMMAND "${SHM_LUPDATE}" ${SHM_LUPDATE_OPTIONS} "@${shm_lupdate_list}" -ts ${shm_ts_files}
  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
  COMMENT "Updating the translations from the sources"
  VERBATIM)

if(shm_qm_files)
  qt_add_resources(shm_platform "shm_translations"
    PREFIX "/i18n"
    BASE "${shm_qm_dir}"
    FILES ${shm_qm_files})
endif()

if(BUILD_TESTING)
  # Every translation is complete: lupdate run on a copy finds no text missing, unfinished or
  # gone from the sources.
  foreach(language IN LISTS SHM_LANGUAGES)
    add_test(NAME translation_complete_${language}
      COMMAND "${PROJECT_SOURCE_DIR}/tests/scripts/translation_complete.sh" "${SHM_LUPDATE}"
              "${shm_lupdate_list}" "${PROJECT_SOURCE_DIR}/translations/shmyakalki_${language}.ts"
              ${SHM_LUPDATE_OPTIONS})
    set_tests_properties(translation_complete_${language} PROPERTIES TIMEOUT 120)
  endforeach()
endif()
