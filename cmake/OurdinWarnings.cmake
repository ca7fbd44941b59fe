# Project-wide warning flags, applied per target with ourdin_warnings(target).
function(ourdin_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(OURDIN_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
      -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
      -Wconversion -Wsign-conversion -Wnull-dereference -Wformat=2)
    if(OURDIN_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
