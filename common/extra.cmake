rf_add_fuzz(fuzz_number_input ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_number_input.cpp)
