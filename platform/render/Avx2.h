#pragma once

// Functions between BB_AVX2_BEGIN and BB_AVX2_END are compiled for AVX2 alone, so that a build
// for any x86-64 carries them; they are only called where the processor has AVX2.
#if defined(__clang__)
#define BB_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define BB_AVX2_END _Pragma("clang attribute pop")
#else
#define BB_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define BB_AVX2_END _Pragma("GCC pop_options")
#endif
