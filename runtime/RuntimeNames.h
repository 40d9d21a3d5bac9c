// The runtime's C library functions carry their C library names in what
// ships. The host tests compile the pure ones with WD_RUNTIME_PREFIX, which
// gives each a prefix, so that they live beside the host's own C library
// (and its sanitizers' interceptors) and are the ones under test.
#pragma once

#ifdef WD_RUNTIME_PREFIX
#define RT(name) wdrt_##name
#else
#define RT(name) name
#endif
