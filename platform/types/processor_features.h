#pragma once
// What the processor offers, as the C library found it at start (the compiler's own feature check
// would ask the processor again at every program start, with a dozen slow CPUID instructions).
// The C library's header is written for C; clang wants its boolean type spelled for C++.
#if defined(__x86_64__)
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define PC_CPU_HAS(feature) CPU_FEATURE_ACTIVE(feature)
#else
#define PC_CPU_HAS(feature) false
#endif
