# Every dependency comes from Debian's packages.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
find_package(box2d CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

add_library(tarvona_sdl INTERFACE)
target_link_libraries(tarvona_sdl INTERFACE SDL2::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF
                                            PkgConfig::SDL2_MIXER)
add_library(tarvona::sdl ALIAS tarvona_sdl)
pkg_check_modules(MARIADB REQUIRED IMPORTED_TARGET libmariadb)
