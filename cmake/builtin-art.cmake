# The built-in pictures (assets/panel.png, assets/faruna.png) as runs of colour, made by
# tools/artgen, for app/BuiltinArt; with them the group-box frame of Qt's Fusion style, taken from
# the Qt this program is built against, for app/AppStyle.
set(BUILTIN_ART_DATA ${CMAKE_BINARY_DIR}/generated/BuiltinArtData.cpp)
add_custom_command(OUTPUT ${BUILTIN_ART_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:artgen> ${BUILTIN_ART_DATA}
    Panel=${CMAKE_SOURCE_DIR}/assets/panel.png Icon=${CMAKE_SOURCE_DIR}/assets/faruna.png
    GroupBoxFrame=:/qt-project.org/styles/commonstyle/images/fusion_groupbox.png
  DEPENDS artgen ${CMAKE_SOURCE_DIR}/assets/panel.png ${CMAKE_SOURCE_DIR}/assets/faruna.png
  COMMENT "Making the built-in pictures"
  VERBATIM)
target_sources(farunacore PRIVATE ${BUILTIN_ART_DATA})
