# Every common/fuzz/<what>.cpp is a libFuzzer target fuzz_<what>.
file(GLOB RFCOMMON_FUZZ CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${RFCOMMON_FUZZ})
  get_filename_component(what ${src} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" what ${what})
  rf_add_fuzz(fuzz_${what} ${src})
endforeach()
