# Collects the .cpp files of a folder tree; new files are picked up on the next build.
function(tarvona_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tarvona_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Object libraries, so that every component's self-registration is linked in; a program
# names each of them directly because objects are only linked into direct consumers.
function(tarvona_link_game target)
  target_link_libraries(${target} PRIVATE tarvona_platform tarvona_game tarvona_app)
endfunction()
