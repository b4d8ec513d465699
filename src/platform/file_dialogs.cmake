# The open and save dialogs of module ComDlg as Qt file dialogs.
target_sources(shm_platform
  PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/file_dialogs.cpp
  PUBLIC
    FILE_SET dialog_headers TYPE HEADERS BASE_DIRS ${CMAKE_CURRENT_LIST_DIR}/..
    FILES
      ${CMAKE_CURRENT_LIST_DIR}/file_dialogs.h)
