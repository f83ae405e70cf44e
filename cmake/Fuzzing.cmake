# QUORVANT_BUILD_FUZZ builds the libFuzzer targets in fuzz/ (clang only).
option(QUORVANT_BUILD_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(QUORVANT_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR
            "QUORVANT_BUILD_FUZZ needs clang (libFuzzer), but the C++ compiler is "
            "${CMAKE_CXX_COMPILER_ID} (${CMAKE_CXX_COMPILER}). Configure a fresh build folder with "
            "CC=clang CXX=clang++, or turn QUORVANT_BUILD_FUZZ off.")
    endif()
    # Coverage instrumentation for everything, so the fuzzers see the edges of
    # quorvant_core; only the fuzz programs themselves link libFuzzer's main().
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()
