// SPDX-License-Identifier: GPL-3.0-or-later
/* Byte array <-> 16-bit word array conversion. Word arrays are accessed byte
 * by byte: they are little-endian by definition and callers keep them in byte
 * buffers, so no alignment may be assumed. */
#define VELPORT_BUILDING 1
#include "velport.h"

#include <stddef.h>

/* Counts are 16-bit; positions are counted in size_t so that byte position
 * 2i stays correct for every count an array was sized for (a 16-bit position
 * would wrap above 32768 elements and write over the start of the array). */
static size_t count_of(int32_t count) {
    return (size_t)((uint32_t)count & 0xFFFFu);
}

static int32_t result_of(size_t count) {
    return (int32_t)count - 1;
}

VELPORT_API int32_t CHRVAL1(const uint8_t* bytes, uint16_t* words, int32_t count) {
    const size_t n = count_of(count);
    unsigned char* out = (unsigned char*)words;
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = bytes[i];
        out[2 * i + 1] = 0;
    }
    return result_of(n);
}

VELPORT_API int32_t CHRVAL2(const uint8_t* bytes, uint16_t* words, int32_t count) {
    const size_t n = count_of(count);
    unsigned char* out = (unsigned char*)words;
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = bytes[2 * i];
        out[2 * i + 1] = bytes[2 * i + 1];
    }
    return result_of(n);
}

VELPORT_API int32_t VALCHR1(const uint16_t* words, uint8_t* bytes, int32_t count) {
    const size_t n = count_of(count);
    const unsigned char* in = (const unsigned char*)words;
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = in[2 * i];
    }
    return result_of(n);
}

VELPORT_API int32_t VALCHR2(const uint16_t* words, uint8_t* bytes, int32_t count) {
    const size_t n = count_of(count);
    const unsigned char* in = (const unsigned char*)words;
    for (size_t i = 0; i < n; ++i) {
        bytes[2 * i] = in[2 * i];
        bytes[2 * i + 1] = in[2 * i + 1];
    }
    return result_of(n);
}
