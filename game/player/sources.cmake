# The player's helicopter: level controller, touch input, flight, cameras, hand, tip arrow, limits.
list(APPEND SKYLIFT_GAME_EXTRA_SOURCES
  player/FingerHelper.cpp
  player/register_player.cpp)
list(APPEND SKYLIFT_GAME_PIECES sky_physics sky_animation sky_tween sky_audio sky_input sky_ui sky_host)
