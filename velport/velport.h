// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * Velport: x86 port I/O, byte/word array conversion and a small radix-2 FFT,
 * exported from libvelport.so under plain C names.
 *
 * Calling convention: the routines were designed for the callee-cleans
 * standard-call convention of 32-bit x86. That convention does not exist on
 * x86-64 Linux. Here every export uses the platform's C convention (System V
 * AMD64): each argument is a 32-bit integer (arrays are passed as pointers)
 * and each result is a 32-bit integer. Names carry no decoration, so a caller
 * may bind them with dlsym("InpB") and so on.
 *
 * Where an argument is documented as "low 16 bits used", the upper half may
 * hold anything: callers that keep 16-bit integers in 32-bit slots rely on it.
 *
 * The library keeps no state; every function is reentrant.
 */
#ifndef VELPORT_VELPORT_H
#define VELPORT_VELPORT_H

#include <stdint.h>

#if defined(VELPORT_BUILDING)
#define VELPORT_API __attribute__((visibility("default")))
#else
#define VELPORT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Port I/O. The port is the low 16 bits of `port`. The process must hold I/O
 * permission for the port (ioperm/iopl); without it the first access raises a
 * privilege fault (SIGSEGV), which the library does not catch. No range check,
 * no retry, no delay. */
VELPORT_API uint32_t InpB(uint32_t port);                 /* byte read, zero-extended */
VELPORT_API uint32_t InpW(uint32_t port);                 /* word read, zero-extended */
VELPORT_API uint32_t InpD(uint32_t port);                 /* double word read */
VELPORT_API uint32_t OutB(uint32_t port, uint32_t value); /* writes value & 0xFF, returns it */
VELPORT_API uint32_t OutW(uint32_t port, uint32_t value); /* writes value & 0xFFFF, returns it */
VELPORT_API uint32_t OutD(uint32_t port, uint32_t value); /* writes value, returns it */

/* Array conversion. Word arrays hold 16-bit little-endian integers and need
 * no particular alignment. Only the low 16 bits of `count` are used (65536
 * counts as 0). The result is count - 1 on that 16-bit count, so -1 when
 * nothing was converted. Both arrays must hold `count` elements. */
VELPORT_API int32_t CHRVAL1(const uint8_t* bytes, uint16_t* words, int32_t count);
VELPORT_API int32_t CHRVAL2(const uint8_t* bytes, uint16_t* words, int32_t count);
VELPORT_API int32_t VALCHR1(const uint16_t* words, uint8_t* bytes, int32_t count);
VELPORT_API int32_t VALCHR2(const uint16_t* words, uint8_t* bytes, int32_t count);

/* FFT. Arrays are used from element 1 to element n (element 0 where noted),
 * so each must have n + 1 elements. n is the low 16 bits of `n` and must be a
 * power of two from 2 to 16384; for any other length nothing is touched and
 * the result is 0.
 *
 * FFTK32 fills the cosine table C, the (negated) sine table S and the
 * bit-reversal table R; returns n + 1.
 * FFT32 sets X[0] = 5000 / n and Y[0] = 0, windows D into X and Y (window 1:
 * rectangular, 2: Hamming, 3: Hann, each divided by n; any other type keeps
 * the caller's X and Y), transforms X + iY in place and leaves spectral line
 * i - 1 in element i; a non-zero low half of `inverse` flips the exponent's
 * sign; entries of R outside 1 .. n are skipped rather than followed.
 * Returns n + 1. The Hamming and Hann factors of a length are computed by the
 * first call that needs them and kept for later calls (static storage, no
 * allocation); calls from several threads at once are safe.
 * FFTP32 replaces X[0 .. n/2] with the magnitude sqrt(X^2 + Y^2), floored at
 * 0.0003; returns n / 2. */
VELPORT_API int32_t FFTK32(int32_t n, float* C, float* S, int16_t* R);
VELPORT_API int32_t FFT32(int32_t n, const float* C, const float* S, float* X, float* Y,
                          const int16_t* R, int32_t window, const float* D, int32_t inverse);
VELPORT_API int32_t FFTP32(int32_t n, float* X, const float* Y);

#ifdef __cplusplus
}
#endif

#endif
