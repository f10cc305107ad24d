# Makes the target SKYLIFT_PLAYER_LIB available to whoever links the player code (its tests, the
# benchmarks). When game/CMakeLists.txt compiles player/sources.cmake into skylift_game that is
# skylift_game itself; otherwise the same sources are built here into skylift_player, on top of
# skylift_game, so the player folder builds either way and is never compiled twice into one program.
if(TARGET skylift_player)
  set(SKYLIFT_PLAYER_LIB skylift_player)
  return()
endif()
get_target_property(_skylift_game_sources skylift_game SOURCES)
if(_skylift_game_sources MATCHES "player/FingerHelper\\.cpp")
  set(SKYLIFT_PLAYER_LIB skylift_game)
  return()
endif()
set(SKYLIFT_GAME_EXTRA_SOURCES)
set(SKYLIFT_GAME_PIECES)
include(${CMAKE_SOURCE_DIR}/game/player/sources.cmake)
list(TRANSFORM SKYLIFT_GAME_EXTRA_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/game/)
skylift_library(skylift_player SOURCES ${SKYLIFT_GAME_EXTRA_SOURCES} DEPS skylift_game ${SKYLIFT_GAME_PIECES})
set(SKYLIFT_PLAYER_LIB skylift_player)
