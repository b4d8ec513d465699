# The victory sound's player as a module of its own (libshm_sound.so), loaded by VictorySound on
# first use: the game itself does not link Qt Multimedia, so a run that plays no sound never
# loads it, nor the sound server's libraries it pulls in.
add_library(shm_sound MODULE ${CMAKE_CURRENT_LIST_DIR}/sound_module/effect_player.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/sound_player.h)
target_include_directories(shm_sound PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(shm_sound PRIVATE Qt6::Core Qt6::Multimedia)
set_target_properties(shm_sound PROPERTIES CXX_VISIBILITY_PRESET hidden)
shm_qt_strict(shm_sound)

# The module lies at the same place relative to the program in the build tree as installed:
# <games folder>/../lib/<multiarch>/shmyakalki.
file(RELATIVE_PATH SHM_SOUND_MODULE_DIR "${CMAKE_INSTALL_PREFIX}/${SHM_INSTALL_GAMESDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/shmyakalki")
cmake_path(ABSOLUTE_PATH SHM_SOUND_MODULE_DIR BASE_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
           NORMALIZE OUTPUT_VARIABLE shm_sound_build_dir)
set_target_properties(shm_sound PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${shm_sound_build_dir}")
target_compile_definitions(shm_platform PRIVATE
  SHM_SOUND_MODULE="${SHM_SOUND_MODULE_DIR}/$<TARGET_FILE_NAME:shm_sound>")
add_dependencies(shm_platform shm_sound)
install(TARGETS shm_sound LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/shmyakalki")
