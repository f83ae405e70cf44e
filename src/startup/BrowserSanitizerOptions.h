#pragma once

// Included once, by the main() file of each program that runs the embedded
// browser. In an AddressSanitizer build, Chromium inside Qt WebEngine deletes
// some objects of its own through a pointer of a smaller type (every frame of
// the new-delete-type-mismatch report lies in libQt6WebEngineCore). That report
// cannot be suppressed by library, so the check is off in these programs only;
// the programs without a browser keep it. ASAN_OPTIONS still overrides this.

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANT_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QUORVANT_ADDRESS_SANITIZER
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif
