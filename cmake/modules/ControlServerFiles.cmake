# The files of the control interface's server: everything of src/control that needs the network
# libraries or serves only the server. They are kept out of farunacore and built as the module
# (cmake/control.cmake); the rest of src/control (the service, its window, the token) stays in
# farunacore.
set(CONTROL_SERVER_NAMES ConnectionWatch ControlCommand ControlError ControlHttpServer
  ControlPolicy ControlServer GatedTcpServer HttpReply PanelFrames PanelPage PanelStream
  RequestGate StateJson WebSocketClients)
set(CONTROL_SERVER_SOURCES "")
foreach(name ${CONTROL_SERVER_NAMES})
  foreach(ext cpp h)
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/control/${name}.${ext})
      list(APPEND CONTROL_SERVER_SOURCES ${CMAKE_SOURCE_DIR}/src/control/${name}.${ext})
    endif()
  endforeach()
endforeach()
# The module's entry points.
set(CONTROL_MODULE_SOURCES ${CMAKE_SOURCE_DIR}/src/control/module/ControlModuleEntry.cpp)
