# Strict warnings for every target of ours; SHM_WERROR turns them into errors (on in CI).
option(SHM_WERROR "Treat warnings as errors" OFF)

function(shm_strict target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wshadow -Wconversion -Wno-sign-conversion)
  if(SHM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Qt code converts text explicitly, never from plain C strings.
function(shm_qt_strict target)
  shm_strict(${target})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                               QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()
