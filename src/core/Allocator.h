#pragma once

// Keeps freed memory in the process for reuse instead of handing it back to
// the system after every large block. A report writes page after page, each
// growing and dropping buffers of a few hundred kilobytes; with the C
// library's defaults each of them comes back as fresh pages that the kernel
// must clear again. Call once, first thing in main().
void TuneAllocator();
