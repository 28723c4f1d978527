# The local control interface (src/control): an HTTP server with WebSockets for other programs
# on the same machine, loopback only. It is off by default, so its server and the network
# libraries it needs are not part of the program: the server is a module, libfaruna-control.so,
# that the program loads (src/control/ControlModule) once the interface is switched on, from
# beside the program file or from the installed library folder. The module's code calls the
# program's own (the display model and controller), so the program exports its symbols.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network HttpServer WebSockets)

# The installed module's folder, as seen from the installed program's.
include(GNUInstallDirs)
set(FARUNA_CONTROL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/faruna)
file(RELATIVE_PATH control_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${FARUNA_CONTROL_MODULE_DIR})
# The program takes only a module of its own build (a stray one of another build would call
# code that is not there).
if(NOT FARUNA_CONTROL_BUILD)
  string(RANDOM LENGTH 16 build_stamp)
  set(FARUNA_CONTROL_BUILD "${PROJECT_VERSION}-${build_stamp}" CACHE INTERNAL
    "The build a control module must come from")
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/control/ControlModule.cpp PROPERTIES
  COMPILE_DEFINITIONS
  "FARUNA_CONTROL_BUILD=\"${FARUNA_CONTROL_BUILD}\";FARUNA_CONTROL_INSTALLED_FOLDER=\"${control_from_bin}\"")

# The server's code, position-independent for the module. Tests, benchmarks and test programs
# that make a server themselves link it beside farunacore (it does not bring farunacore along,
# so that the module holds none of the program's own code).
add_library(farunacontrol STATIC ${CONTROL_SERVER_SOURCES})
set_target_properties(farunacontrol PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(farunacontrol PUBLIC
  $<TARGET_PROPERTY:farunacore,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(farunacontrol PRIVATE -Wall -Wextra)
target_link_libraries(farunacontrol PUBLIC Qt6::Widgets Qt6::Network Qt6::HttpServer
  Qt6::WebSockets)
autogen_follows_sources(farunacontrol)

add_library(faruna-control MODULE ${CONTROL_MODULE_SOURCES})
target_compile_definitions(faruna-control PRIVATE FARUNA_CONTROL_BUILD="${FARUNA_CONTROL_BUILD}")
target_link_libraries(faruna-control PRIVATE farunacontrol)
set_target_properties(faruna-control PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden)
