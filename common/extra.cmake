rf_add_fuzz(fuzz_shared_block ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_shared_block.cpp)
