# When cross-compiling, the generators of tools/ must run on the build
# machine: they are built there by a nested project with the host compiler
# and imported under their usual target names, so that custom commands
# naming them (cadre_embed_folder, ...) work unchanged.
include(ExternalProject)

set(OURDIN_HOST_TOOLS_DIR "${CMAKE_BINARY_DIR}/host-tools")

# Every executable that tools/ declares.
file(GLOB_RECURSE tool_lists "${PROJECT_SOURCE_DIR}/tools/CMakeLists.txt")
set(host_tool_names "")
set(host_tool_files "")
foreach(list_file IN LISTS tool_lists)
  get_filename_component(list_dir "${list_file}" DIRECTORY)
  file(RELATIVE_PATH binary_subdir "${PROJECT_SOURCE_DIR}" "${list_dir}")
  file(STRINGS "${list_file}" lines REGEX "^[ \t]*add_executable\\(")
  foreach(line IN LISTS lines)
    if(line MATCHES "add_executable\\([ \t]*([A-Za-z0-9_.+-]+)")
      list(APPEND host_tool_names "${CMAKE_MATCH_1}")
      list(APPEND host_tool_files "${OURDIN_HOST_TOOLS_DIR}/${binary_subdir}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

# Through the same compiler cache as the rest of the build.
set(host_launcher_args "")
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND host_launcher_args "-DCMAKE_C_COMPILER_LAUNCHER:STRING=${CMAKE_C_COMPILER_LAUNCHER}"
                                 "-DCMAKE_CXX_COMPILER_LAUNCHER:STRING=${CMAKE_CXX_COMPILER_LAUNCHER}")
endif()

ExternalProject_Add(ourdin_host_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}/cmake/host-tools"
  BINARY_DIR "${OURDIN_HOST_TOOLS_DIR}"
  CMAKE_ARGS
    -G Ninja
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DOURDIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DOURDIN_WARNINGS_AS_ERRORS=${OURDIN_WARNINGS_AS_ERRORS}
  # The host compilers, whatever the cross toolchain says.
  CMAKE_CACHE_ARGS
    -DCMAKE_C_COMPILER:STRING=cc
    -DCMAKE_CXX_COMPILER:STRING=c++
    ${host_launcher_args}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_tool_files}
  INSTALL_COMMAND "")

foreach(name file IN ZIP_LISTS host_tool_names host_tool_files)
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${file}")
endforeach()
