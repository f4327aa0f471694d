#pragma once

#include <cstddef>

namespace tarvik {

// Asks the kernel to back the 2 MB-aligned part of [start, start + bytes) with 2 MB pages when it
// is first touched: a column of a million cells is tens of megabytes of fresh memory, which in
// 4 KB pages costs one page fault per 4 KB. Only a hint: nothing changes where transparent huge
// pages are off, and regions smaller than a few megabytes are left alone.
void AdviseHugePages(const void* start, std::size_t bytes);

}  // namespace tarvik
