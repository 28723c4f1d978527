# The code page 932 tables of common/Cp932Table, made by tools/cp932gen from Qt's ICU converter.
set(CP932_TABLE_DATA ${CMAKE_BINARY_DIR}/generated/Cp932TableData.cpp)
add_custom_command(OUTPUT ${CP932_TABLE_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND cp932gen ${CP932_TABLE_DATA}
  DEPENDS cp932gen
  COMMENT "Making the code page 932 tables"
  VERBATIM)
target_sources(farunacore PRIVATE ${CP932_TABLE_DATA})
