# Collects the .cpp files of a folder tree; new files are picked up on the next build.
function(tarvona_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tarvona_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Object libraries are linked only into their direct consumers, so a program of the game
# names every layer's library.
function(tarvona_link_game target)
  foreach(layer ${TARVONA_LAYERS})
    target_link_libraries(${target} PRIVATE tarvona_${layer})
  endforeach()
endfunction()
