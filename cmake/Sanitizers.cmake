# QUORVANT_SANITIZE: "" (none), "address" (AddressSanitizer with
# UndefinedBehaviorSanitizer) or "thread" (ThreadSanitizer). Applies to every
# target of the build; Qt and the other system libraries stay uninstrumented.
set(QUORVANT_SANITIZE "" CACHE STRING "Sanitizers to build with: address, thread or empty")
set_property(CACHE QUORVANT_SANITIZE PROPERTY STRINGS "" address thread)

if(QUORVANT_SANITIZE STREQUAL "")
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang|GNU")
    message(FATAL_ERROR "QUORVANT_SANITIZE needs clang or gcc, not ${CMAKE_CXX_COMPILER_ID}")
endif()

if(QUORVANT_SANITIZE STREQUAL "address")
    # UndefinedBehaviorSanitizer rides along; any finding ends the program so
    # ctest sees it as a failure instead of a line in the log.
    set(quorvant_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(QUORVANT_SANITIZE STREQUAL "thread")
    set(quorvant_sanitize_flags -fsanitize=thread)
else()
    message(FATAL_ERROR "QUORVANT_SANITIZE must be empty, \"address\" or \"thread\", not \"${QUORVANT_SANITIZE}\"")
endif()

# Whole call stacks in the reports, also through inlined helpers.
list(APPEND quorvant_sanitize_flags -fno-omit-frame-pointer)
if(CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
    list(APPEND quorvant_sanitize_flags -g)
endif()

add_compile_options(${quorvant_sanitize_flags})
add_link_options(${quorvant_sanitize_flags})
message(STATUS "Sanitizers: ${QUORVANT_SANITIZE} (${quorvant_sanitize_flags})")
unset(quorvant_sanitize_flags)
