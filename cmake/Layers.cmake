# The folders of src/ and, for each, the folders its code may include. This is the one list
# of allowed edges: the build gives each folder an include root that holds only what it may
# see (a wrong include does not compile), and tests/e2e/include_layers.sh reads the same
# lines to check every include of every folder against its direct edges.
#
# Lower layers first. A folder never names one listed after it.
set(TARVONA_LAYERS core platform data ui controls ads backend battle exploration online meta soccer app)
set(TARVONA_USES_core        "")
set(TARVONA_USES_platform    core)
set(TARVONA_USES_data        platform core)
set(TARVONA_USES_ui          data platform core)
set(TARVONA_USES_controls    platform core)
set(TARVONA_USES_ads         ui data platform core)
set(TARVONA_USES_backend     ui data platform core)
set(TARVONA_USES_battle      ads ui data platform core)
set(TARVONA_USES_exploration controls ads ui data platform core)
set(TARVONA_USES_online      battle backend ui data platform core)
set(TARVONA_USES_meta        battle backend ads ui data platform core)
set(TARVONA_USES_soccer      meta controls ads ui data platform core)
set(TARVONA_USES_app         soccer meta online exploration battle backend ads controls ui data platform core)

# Every folder `layer` reaches, directly or through the folders it uses.
function(tarvona_layer_closure out layer)
  set(seen ${layer})
  set(todo ${TARVONA_USES_${layer}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST seen)
      list(APPEND seen ${next})
      list(APPEND todo ${TARVONA_USES_${next}})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# An include root for `layer` in the build tree: links named after the folders it may see.
function(tarvona_layer_include_root out layer)
  tarvona_layer_closure(visible ${layer})
  set(root "${CMAKE_BINARY_DIR}/layers/${layer}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  foreach(dir ${visible})
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${dir}" "${root}/${dir}" SYMBOLIC)
  endforeach()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# tarvona_<layer>: the object library of src/<layer>, linking the libraries of its direct
# edges. Object libraries keep every component's self-registration in the program.
function(tarvona_layer_library layer)
  tarvona_sources(sources src/${layer})
  list(FILTER sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  tarvona_layer_include_root(root ${layer})
  if(NOT sources)  # a folder of headers only
    add_library(tarvona_${layer} INTERFACE)
    target_include_directories(tarvona_${layer} INTERFACE "${root}")
    foreach(dep ${TARVONA_USES_${layer}})
      target_link_libraries(tarvona_${layer} INTERFACE tarvona_${dep})
    endforeach()
    return()
  endif()
  add_library(tarvona_${layer} OBJECT ${sources})
  target_include_directories(tarvona_${layer} PUBLIC "${root}")
  foreach(dep ${TARVONA_USES_${layer}})
    target_link_libraries(tarvona_${layer} PUBLIC tarvona_${dep})
  endforeach()
  tarvona_warnings(tarvona_${layer})
endfunction()
