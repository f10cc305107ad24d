# What `cmake --install` puts under the prefix, and the build tree's map of its own folders.
#
#   bin/skylift
#   share/skylift/assets/            the resource folder (without the picture generators)
#   share/skylift/Audios/            the sounds the synthesiser made at build time
#   share/skylift/StreamingAssets/   the asset archives
#   share/applications/, share/icons/hicolor/scalable/apps/, share/metainfo/   desktop entry, icon,
#                                    AppStream metainfo, all named by the application id
#
# The program finds the share folder relative to its own folder (app/game_paths.cpp), so the
# installed tree can be moved or copied whole.

set(SKYLIFT_APP_ID "studio.skylift.Skylift")
set(SKYLIFT_INSTALL_SHARE "${CMAKE_INSTALL_DATADIR}/skylift")

# In the build tree the program finds its folders through this file at the top of the build folder;
# paths in it are relative to it, so a build folder moved together with its source still runs.
if(DEFINED SKYLIFT_GENERATED_AUDIO_DIR)
  set(_audio_dir "${SKYLIFT_GENERATED_AUDIO_DIR}")
else()
  set(_audio_dir "${CMAKE_BINARY_DIR}/Audios")
endif()
file(RELATIVE_PATH _rel_assets "${CMAKE_BINARY_DIR}" "${SKYLIFT_ASSETS_DIR}")
file(RELATIVE_PATH _rel_audio "${CMAKE_BINARY_DIR}" "${_audio_dir}")
file(RELATIVE_PATH _rel_archives "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/StreamingAssets")
if(_rel_audio STREQUAL "")
  set(_rel_audio ".")
endif()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/skylift-build.json" CONTENT
  "{\"assets\": \"${_rel_assets}\", \"audio\": \"${_rel_audio}\", \"archives\": \"${_rel_archives}\"}\n")

if(TARGET skylift)
  install(TARGETS skylift RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(DIRECTORY "${SKYLIFT_ASSETS_DIR}/" DESTINATION "${SKYLIFT_INSTALL_SHARE}/assets"
    PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)
  install(DIRECTORY "${_audio_dir}/" DESTINATION "${SKYLIFT_INSTALL_SHARE}/Audios" FILES_MATCHING PATTERN "*.wav")
  install(DIRECTORY "${CMAKE_BINARY_DIR}/StreamingAssets/" DESTINATION "${SKYLIFT_INSTALL_SHARE}/StreamingAssets"
    FILES_MATCHING PATTERN "*.skypack")

  configure_file("${CMAKE_SOURCE_DIR}/dist/skylift.desktop.in" "${CMAKE_BINARY_DIR}/dist/${SKYLIFT_APP_ID}.desktop" @ONLY)
  configure_file("${CMAKE_SOURCE_DIR}/dist/skylift.metainfo.xml.in" "${CMAKE_BINARY_DIR}/dist/${SKYLIFT_APP_ID}.metainfo.xml" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/dist/${SKYLIFT_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${CMAKE_BINARY_DIR}/dist/${SKYLIFT_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  install(FILES "${CMAKE_SOURCE_DIR}/dist/skylift.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
    RENAME "${SKYLIFT_APP_ID}.svg")
endif()
