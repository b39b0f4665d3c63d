# Modules of the engine and the game are libraries that see only the headers of
# what they link. Every module gets its own include root in the build tree that
# holds nothing but a link to its own folder, so `#include "game/..."` from an
# engine module, or a game folder including one it does not link, fails to
# compile instead of building a hidden dependency.

# lb_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
# Adds an include root to <target> through which only <folder>... (paths
# relative to the source root, e.g. engine/core) are visible.
function(lb_include_root target visibility)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${visibility} ${root})
endfunction()

# lb_module(<target> DIR <folder> [EXCLUDE <file or folder>...] [DEPS <target>...]
#           [PRIVATE_DEPS <target>...])
# A static library of every .cpp under <folder> (less EXCLUDE, relative to
# <folder>), which exposes <folder> to itself and to what links it, and sees
# the modules of DEPS (public) and PRIVATE_DEPS (its sources only).
function(lb_module target)
  cmake_parse_arguments(M "" "DIR" "EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${M_DIR}/*.cpp)
  foreach(excluded ${M_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${M_DIR}/${excluded}(/|$)")
  endforeach()
  add_library(${target} STATIC ${sources})
  lb_include_root(${target} PUBLIC ${M_DIR})
  target_link_libraries(${target} PUBLIC lb_warnings ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()
