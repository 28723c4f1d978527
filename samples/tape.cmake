# The demo route's announcement file: 12tp.csv in code page 932 with CR LF, made by tapeconv from
# the UTF-8 list committed beside the route, as users prepare their own.
add_custom_command(OUTPUT ${DEMO_DIR}/12tp.csv
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND tapeconv ${CMAKE_CURRENT_SOURCE_DIR}/route12tp.txt ${DEMO_DIR}/12tp.csv
  DEPENDS tapeconv ${CMAKE_CURRENT_SOURCE_DIR}/route12tp.txt
  COMMENT "Making the demo announcements 12tp.csv with tapeconv"
  VERBATIM)
add_custom_target(demo_tape ALL DEPENDS ${DEMO_DIR}/12tp.csv)
set_property(GLOBAL APPEND PROPERTY FARUNA_DEMO_FILES ${DEMO_DIR}/12tp.csv)
