// LargePages.h: a hint that a large block of memory be backed by large pages, and an allocator
// that gives it for the blocks of a container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quarnel {

// Asks the system to back the `size` bytes at `data`, not touched yet, with large pages where
// they span some: a block of many megabytes is then faulted in a few pages rather than thousands,
// each fault costing more than the bytes it brings. Only a hint (on Linux; elsewhere nothing):
// where it is not taken, nothing changes. Only the large pages wholly inside the block are asked
// for, so that no page beyond it is ever backed.
// The size of a large page, where the system has them (2 MiB on x86-64).
inline constexpr size_t kLargePageSize = size_t{2} << 20;

inline void AdviseLargePages([[maybe_unused]] void* data, [[maybe_unused]] size_t size) {
#if defined(__linux__)
  constexpr uintptr_t kLargePage = kLargePageSize;
  const auto begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = (begin + size) & ~(kLargePage - 1);
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

// The standard allocator, but every block it hands out is advised to be backed by large pages
// (AdviseLargePages): for the tables of an index that grows to many megabytes. A block of a large
// page or more starts on a large page, so that only its last one may be left to small pages.
template <typename T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <typename U>
  LargePageAllocator(const LargePageAllocator<U>&) {}  // NOLINT: converts as std::allocator does
  T* allocate(size_t count) {
    const size_t size = count * sizeof(T);
    void* const block = size >= kLargePageSize
                            ? ::operator new(size, std::align_val_t{kLargePageSize})
                            : ::operator new(size);
    AdviseLargePages(block, size);
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t count) {
    if (count * sizeof(T) >= kLargePageSize) {
      ::operator delete(block, std::align_val_t{kLargePageSize});
    } else {
      ::operator delete(block);
    }
  }
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

}  // namespace quarnel
