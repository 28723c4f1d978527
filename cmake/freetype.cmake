# The dot faces of the stop-name strip are bitmap fonts read with FreeType; their files are
# gzip-compressed, and zlib unpacks them into memory within a size limit before FreeType sees
# them.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(farunacore PUBLIC PkgConfig::FREETYPE PkgConfig::ZLIB)
