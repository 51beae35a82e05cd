rf_add_fuzz(fuzz_shared_block ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_shared_block.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/fonts.cmake)
rf_add_fuzz(fuzz_fontkit ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_fontkit.cpp)
