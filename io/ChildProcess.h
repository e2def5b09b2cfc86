#pragma once
// What the processes that read foreign files for the caller share: whether
// this build reserves address space for the sanitizer (then no address-space
// limit fits), and writing their whole result to a descriptor.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif

// Writes n bytes from p to fd, through interruptions; false when it fails.
bool writeAll(int fd, const char* p, std::size_t n);
