# The player's helicopter: level controller, touch input, flight, cameras, hand, tip arrow, limits.
list(APPEND SKYLIFT_GAME_EXTRA_SOURCES
  player/ArrowMove.cpp
  player/CameraFollow.cpp
  player/FingerHelper.cpp
  player/GameController.cpp
  player/MainCameraZuv.cpp
  player/RotationTween.cpp
  player/helicopterHandControl.cpp
  player/helicopterMove.cpp
  player/helicopterMove_actions.cpp
  player/helicopterTurn.cpp
  player/limitHeight.cpp
  player/limitHelicopterEnd.cpp
  player/register_player.cpp)
list(APPEND SKYLIFT_GAME_PIECES sky_physics sky_animation sky_tween sky_audio sky_input sky_ui sky_host)
