# The font kit reads Windows raster fonts through FreeType; the graphics screen
# is written out as PNG through libpng.
include_guard(GLOBAL)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(rfcommon PRIVATE Freetype::Freetype PNG::PNG)
rf_add_fuzz(fuzz_fontkit ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_fontkit.cpp)
