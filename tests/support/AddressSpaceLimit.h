#pragma once
// Limits the address space of the calling process (a test's child) to what
// it uses now and spare bytes more, so that a large read runs out of memory.
// The sanitizers' shadow memory needs far more address space than that: with
// them (the tests are built with GCC, which names them so) the tests skip.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#ifdef __SANITIZE_ADDRESS__
constexpr bool kAddressSpaceLimitFits = false;
#else
constexpr bool kAddressSpaceLimitFits = true;
#endif

inline bool limitAddressSpace(rlim_t spareBytes) {
  long pages = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return false;
  const bool read = std::fscanf(f, "%ld", &pages) == 1;
  std::fclose(f);
  if (!read) return false;
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + spareBytes;
  rlimit space{limit, limit};
  return setrlimit(RLIMIT_AS, &space) == 0;
}
