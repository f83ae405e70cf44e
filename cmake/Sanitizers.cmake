# QUORVANT_SANITIZE: "" (none), "address" (AddressSanitizer with
# UndefinedBehaviorSanitizer) or "thread" (ThreadSanitizer). Applies to every
# target of the build; Qt and the other system libraries stay uninstrumented.
set(QUORVANT_SANITIZE "" CACHE STRING "Sanitizers to build with: address, thread or empty")
set_property(CACHE QUORVANT_SANITIZE PROPERTY STRINGS "" address thread)
