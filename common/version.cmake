# The suite's version, for --version.
include_guard(GLOBAL)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/arguments.cpp PROPERTIES
  COMPILE_DEFINITIONS "RF_VERSION=\"${PROJECT_VERSION}\"")
