# The control tests make their servers with the server's code linked in, not through the module
# (LinkedServer.cpp); one test starts the real program, which loads the module.
target_link_libraries(test_control PRIVATE farunacontrol)
add_dependencies(test_control faruna)
# The live panel page in a real browser: Debian's Chromium, driven by Selenium, against a
# display served by panel_host.
add_executable(control_panel_host ${CMAKE_CURRENT_LIST_DIR}/browser/panel_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/TestSupport.cpp)
target_link_libraries(control_panel_host PRIVATE farunacore farunacontrol GTest::gtest)
target_include_directories(control_panel_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
# Debian's own Python, which has Debian's Selenium (a python3 earlier in PATH may not).
find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME ControlBrowser.PanelPageShowsTheWindowsPixels
  COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/browser/panel_browser_test.py
    $<TARGET_FILE:control_panel_host>)
set_tests_properties(ControlBrowser.PanelPageShowsTheWindowsPixels PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
