# The program's version numbers, for the version box of the control panel.
target_compile_definitions(farunacore PRIVATE
  FARUNA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  FARUNA_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  FARUNA_VERSION_PATCH=${PROJECT_VERSION_PATCH})
