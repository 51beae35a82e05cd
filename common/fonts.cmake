# The font kit reads Windows raster fonts through FreeType; the graphics screen
# is written out as PNG through libpng, to files and to kitty and iTerm.
include_guard(GLOBAL)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
if(RF_STATIC_PROGRAMS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(RF_FONT_LIBS REQUIRED freetype2 libpng)
  target_include_directories(rfcommon PRIVATE ${RF_FONT_LIBS_INCLUDE_DIRS})
  target_link_libraries(rfcommon PRIVATE ${RF_FONT_LIBS_STATIC_LIBRARIES})
else()
  target_link_libraries(rfcommon PRIVATE Freetype::Freetype PNG::PNG)
endif()
if(RF_BUILD_FUZZ)
  # Real font files as the first seeds, so the fuzzer starts inside the format.
  file(COPY ${CMAKE_SOURCE_DIR}/examples/helva.fon ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fontkit_fixture.fon
       DESTINATION ${CMAKE_BINARY_DIR}/corpus/fuzz_fontkit)
endif()
