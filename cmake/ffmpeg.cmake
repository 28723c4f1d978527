# Recording writes video through FFmpeg's libraries. Like the sound libraries they are opened
# when the first recording starts, not linked (they bring a hundred libraries with them); the
# build uses their headers, and the loader in src/record names them by the major versions those
# headers declare. The tests link them to decode what was written.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavfilter)
target_include_directories(farunacore SYSTEM PUBLIC ${FFMPEG_INCLUDE_DIRS})
target_compile_options(farunacore PUBLIC ${FFMPEG_CFLAGS_OTHER})
