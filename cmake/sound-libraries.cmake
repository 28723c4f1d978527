# SDL and FluidSynth are opened when the first sound plays, not linked: with the forty-odd
# libraries they bring (audio servers, drivers, codecs) they would cost every start of the
# program. The build uses their headers and records their run-time names (sonames), read from
# the libraries pkg-config finds, for the loader in src/sound.
function(faruna_soname module out)
  set(soname "")
  foreach(library ${${module}_LINK_LIBRARIES})
    if(library MATCHES "\\.so")
      execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library}
        OUTPUT_VARIABLE dynamic ERROR_QUIET RESULT_VARIABLE failed)
      if(NOT failed AND dynamic MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
        set(soname ${CMAKE_MATCH_1})
        break()
      endif()
    endif()
  endforeach()
  if(NOT soname)
    message(FATAL_ERROR "Cannot read the run-time name of ${module} (${${module}_LINK_LIBRARIES})")
  endif()
  set(${out} ${soname} PARENT_SCOPE)
endfunction()

faruna_soname(SDL2 sdl_soname)
faruna_soname(FLUIDSYNTH fluidsynth_soname)
target_include_directories(farunacore SYSTEM PUBLIC ${SDL2_INCLUDE_DIRS} ${FLUIDSYNTH_INCLUDE_DIRS})
target_compile_options(farunacore PUBLIC ${SDL2_CFLAGS_OTHER} ${FLUIDSYNTH_CFLAGS_OTHER})
target_compile_definitions(farunacore PRIVATE
  FARUNA_SDL_SONAME="${sdl_soname}" FARUNA_FLUIDSYNTH_SONAME="${fluidsynth_soname}")
target_link_libraries(farunacore PUBLIC ${CMAKE_DL_LIBS})
