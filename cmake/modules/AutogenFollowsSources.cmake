# AUTOMOC's step for a target runs again only when one of the files it read last time changes:
# the target's sources and their includes, and the CMake files of the configure. The list of
# sources is not among them, so a header that a CONFIGURE_DEPENDS glob finds after the first
# build is added to the target but never given to moc: the link then misses its vtable.
#
# autogen_follows_sources(target) writes the target's sources into a CMake file of the build
# folder, only when they changed, and reads it back: as one of the configure's own files it is
# an input of every AUTOMOC step of this folder, so a changed list runs them again.
function(autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/autogen-sources/${target}.cmake")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "# @sources@\n" @ONLY)
  include("${list_file}")
endfunction()
