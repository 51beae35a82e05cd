# The font kit reads Windows raster fonts through FreeType; the graphics screen
# is written out as PNG through libpng.
include_guard(GLOBAL)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(rfcommon PRIVATE Freetype::Freetype PNG::PNG)
if(RF_BUILD_FUZZ)
  # Real font files as the first seeds, so the fuzzer starts inside the format.
  file(COPY ${CMAKE_SOURCE_DIR}/examples/helva.fon ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fontkit_fixture.fon
       DESTINATION ${CMAKE_BINARY_DIR}/corpus/fuzz_fontkit)
endif()
