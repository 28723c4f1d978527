# The demo's panel pictures for the backlight states ON1 and ON2: the built-in face with its
# number strips lit, drawn by the tool that draws the built-in face, as BMP files the options
# dialog can choose.
add_custom_command(OUTPUT ${DEMO_DIR}/panel-on1.bmp ${DEMO_DIR}/panel-on2.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND faruna-panelart --lit ${DEMO_DIR}
  DEPENDS faruna-panelart
  COMMENT "Drawing the demo's backlit panel pictures"
  VERBATIM)
add_custom_target(demo_backlight ALL DEPENDS ${DEMO_DIR}/panel-on1.bmp ${DEMO_DIR}/panel-on2.bmp)
