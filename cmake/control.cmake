# The local control interface (src/control): an HTTP server with WebSockets for other programs
# on the same machine, loopback only.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network HttpServer WebSockets)
target_link_libraries(farunacore PUBLIC Qt6::Network Qt6::HttpServer Qt6::WebSockets)
