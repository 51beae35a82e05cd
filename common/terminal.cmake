# The terminal back end shows the graphics screen through chafa (sixel, kitty
# and iTerm images, or a character mosaic).
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET chafa)
if(RF_STATIC_PROGRAMS)
  target_include_directories(rfcommon PRIVATE ${CHAFA_INCLUDE_DIRS})
  target_link_libraries(rfcommon PRIVATE ${CHAFA_STATIC_LIBRARIES})
else()
  target_link_libraries(rfcommon PRIVATE PkgConfig::CHAFA)
endif()
