#pragma once

// Sets up the C library's allocator for a program that builds and then frees millions of
// small objects at a time, as loading, converting and unloading a large show does.
void tuneAllocatorForLargeShows();
