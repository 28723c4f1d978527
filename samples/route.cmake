# The demo route's fare data file: route 12, made from the committed spreadsheet by hy3conv,
# exactly as users prepare their own routes.
add_custom_command(OUTPUT ${DEMO_DIR}/12.hy3
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND hy3conv ${CMAKE_CURRENT_SOURCE_DIR}/route12.csv ${DEMO_DIR}/12.hy3
  DEPENDS hy3conv ${CMAKE_CURRENT_SOURCE_DIR}/route12.csv
  COMMENT "Making the demo route 12.hy3 with hy3conv"
  VERBATIM)
add_custom_target(demo_route ALL DEPENDS ${DEMO_DIR}/12.hy3)
set_property(GLOBAL APPEND PROPERTY FARUNA_DEMO_FILES ${DEMO_DIR}/12.hy3)
