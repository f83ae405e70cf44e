# QUORVANT_BUILD_FUZZ builds the libFuzzer targets in fuzz/ (clang only).
option(QUORVANT_BUILD_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
