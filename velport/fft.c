// SPDX-License-Identifier: GPL-3.0-or-later
/* In-place radix-2 decimation-in-frequency FFT on split real/imaginary
 * arrays, 1-based, with every intermediate stored in single precision.
 *
 * The results must be bit-identical to a plain element-by-element reading of
 * the algorithm on every x86-64 CPU. The vector code therefore performs the
 * very same IEEE single-precision operations per element, in the same order,
 * only several elements at a time; nothing is fused or reassociated (the
 * library is built with -ffp-contract=off). */
#define VELPORT_BUILDING 1
#include "velport.h"

#include <immintrin.h>
#include <math.h>
#include <stdatomic.h>
#include <stddef.h>

#define VP_PI 3.14159
#define VP_MAX_N 16384
#define VP_FLOOR 0.0003f

/* Twiddles of one stage are gathered from the strided tables in chunks. */
#define VP_CHUNK 64

/* Only the low 16 bits of a length count. Anything but a power of two from 2
 * to 16384 is refused before an array is touched. */
static int fft_length(int32_t n) {
    const uint32_t v = (uint32_t)n & 0xFFFFu;
    if (v < 2 || v > VP_MAX_N || (v & (v - 1)) != 0) {
        return 0;
    }
    return (int)v;
}

VELPORT_API int32_t FFTK32(int32_t n_arg, float* C, float* S, int16_t* R) {
    const int n = fft_length(n_arg);
    if (n == 0) {
        return 0;
    }
    for (int i = 1; i <= n; ++i) {
        int r = 0, w = 1, h = n / 2, j = i;
        for (;;) {
            if (j > h) {
                r += w;
                j -= h;
            }
            if (h == 1) {
                break;
            }
            h /= 2;
            w *= 2;
        }
        R[i] = (int16_t)(r + 1);
        const double theta = (double)(i - 1) * VP_PI * 2.0 / (double)n;
        C[i] = (float)cos(theta);
        S[i] = (float)-sin(theta);
    }
    return n + 1;
}

/* The Hamming (2) and Hann (3) factor of sample i of n, in double precision. */
static double window_factor(int type, int i, int n) {
    const double a = type == 2 ? 0.46 : 0.5;
    const double b = type == 2 ? 0.54 : 0.5;
    const double phi = (double)i * VP_PI * 2.0 / (double)n - VP_PI;
    return (a * cos(phi) + b) / (double)n;
}

/* The factors of every length are computed once, by the first call that
 * needs them, into a run of their own: length n starts at n - 2, so the runs
 * of all lengths up to 16384 take 2 x 16384 - 2 entries. A run is published
 * with release order once complete; a call that finds it still being filled
 * by another thread computes its own factors as it goes rather than wait. */
enum { VP_EMPTY, VP_FILLING, VP_READY };
static double window_runs[2][2 * VP_MAX_N - 2];
static atomic_int window_state[2][15];

static const double* window_table(int type, int n) {
    atomic_int* state = &window_state[type - 2][__builtin_ctz((unsigned)n)];
    double* run = window_runs[type - 2] + (n - 2);
    if (atomic_load_explicit(state, memory_order_acquire) == VP_READY) {
        return run;
    }
    int expected = VP_EMPTY;
    if (!atomic_compare_exchange_strong_explicit(state, &expected, VP_FILLING, memory_order_acquire,
                                                 memory_order_acquire)) {
        return expected == VP_READY ? run : NULL;
    }
    for (int i = 1; i <= n; ++i) {
        run[i - 1] = window_factor(type, i, n);
    }
    atomic_store_explicit(state, VP_READY, memory_order_release);
    return run;
}

/* X[i] = factor(i) * D[i] rounded once to float, factors f[0 .. n - 1]. */
static void window_by_table(float* X, float* Y, const float* D, const double* f, int n) {
    for (int i = 1; i <= n; ++i) {
        X[i] = (float)(f[i - 1] * (double)D[i]);
        Y[i] = 0.0f;
    }
}

static void window_samples(float* X, float* Y, const float* D, int n, int type) {
    if (type == 1) {
        /* D / n: n is a power of two, so multiplying by the exact 1 / n
         * rounds once, to the same float as the quotient. */
        const __m128 scale = _mm_set1_ps(1.0f / (float)n);
        const __m128 zero = _mm_setzero_ps();
        int i = 1;
        for (; i + 3 <= n; i += 4) {
            const __m128 d = _mm_loadu_ps(D + i);
            _mm_storeu_ps(X + i, _mm_mul_ps(d, scale));
            _mm_storeu_ps(Y + i, zero);
        }
        for (; i <= n; ++i) {
            X[i] = D[i] / (float)n;
            Y[i] = 0.0f;
        }
    } else if (type == 2 || type == 3) {
        const double* f = window_table(type, n);
        if (f != NULL) {
            window_by_table(X, Y, D, f, n);
            return;
        }
        for (int i = 1; i <= n; ++i) {
            X[i] = (float)(window_factor(type, i, n) * (double)D[i]);
            Y[i] = 0.0f;
        }
    }
    /* Any other type transforms the caller's own X and Y. */
}

static inline float twiddle_t(const float* s, int k, int inverse) {
    return inverse ? -s[k] : s[k];
}

/* Copies len table entries k0, k0 + step, ... into contiguous buffers. */
static inline void gather_twiddles(float* cb, float* tb, const float* c, const float* s, int k0,
                                   int step, int len) {
    for (int l = 0; l < len; ++l) {
        cb[l] = c[k0 + l * step];
        tb[l] = s[k0 + l * step];
    }
}

/* Plain stage loop on 0-based arrays, for the shortest lengths. */
static void transform_scalar(float* x, float* y, const float* c, const float* s, int n,
                             int inverse) {
    int step = 1;
    for (int m = n / 2; m >= 1; m /= 2, step *= 2) {
        for (int j = 0; j < n; j += 2 * m) {
            for (int l = 0; l < m; ++l) {
                const int i = j + l, p = i + m;
                const float cc = c[l * step], tt = twiddle_t(s, l * step, inverse);
                const float a = x[i] - x[p];
                const float b = y[i] - y[p];
                x[i] = x[p] + x[i];
                y[i] = y[p] + y[i];
                x[p] = a * cc - b * tt;
                y[p] = b * cc + a * tt;
            }
        }
    }
}

#define VP_ISA sse2
#define VP_TARGET
#define VP_W 4
#define VP_LEAVE ((void)0)
#include "fft_stages.inc"
#undef VP_ISA
#undef VP_TARGET
#undef VP_W
#undef VP_LEAVE

#define VP_ISA avx
#define VP_TARGET __attribute__((target("avx")))
#define VP_W 8
#define VP_LEAVE _mm256_zeroupper()
#include "fft_stages.inc"
#undef VP_ISA
#undef VP_TARGET
#undef VP_W
#undef VP_LEAVE

#define VP_ISA avx512
#define VP_TARGET __attribute__((target("avx512f")))
#define VP_W 16
#define VP_LEAVE _mm256_zeroupper()
#include "fft_stages.inc"
#undef VP_ISA
#undef VP_TARGET
#undef VP_W
#undef VP_LEAVE

typedef struct {
    __m128 xi, yi, xp, yp;
} quad;

static inline quad butterfly4(quad q, __m128 c, __m128 t) {
    const __m128 a = _mm_sub_ps(q.xi, q.xp);
    const __m128 b = _mm_sub_ps(q.yi, q.yp);
    quad r;
    r.xi = _mm_add_ps(q.xp, q.xi);
    r.yi = _mm_add_ps(q.yp, q.yi);
    r.xp = _mm_sub_ps(_mm_mul_ps(a, c), _mm_mul_ps(b, t));
    r.yp = _mm_add_ps(_mm_mul_ps(b, c), _mm_mul_ps(a, t));
    return r;
}

/* The last three stages (half-blocks 4, 2, 1) in registers, eight elements
 * at a time. */
static void stages_tail(float* x, float* y, const float* c, const float* s, int n, int inverse) {
    const int s4 = n / 8, s2 = n / 4;
    const __m128 c4 = _mm_setr_ps(c[0], c[s4], c[2 * s4], c[3 * s4]);
    const __m128 t4 = _mm_setr_ps(twiddle_t(s, 0, inverse), twiddle_t(s, s4, inverse),
                                  twiddle_t(s, 2 * s4, inverse), twiddle_t(s, 3 * s4, inverse));
    const float ta = twiddle_t(s, 0, inverse), tb = twiddle_t(s, s2, inverse);
    const __m128 c2 = _mm_setr_ps(c[0], c[s2], c[0], c[s2]);
    const __m128 t2 = _mm_setr_ps(ta, tb, ta, tb);
    const __m128 c1 = _mm_set1_ps(c[0]);
    const __m128 t1 = _mm_set1_ps(ta);
    for (int j = 0; j < n; j += 8) {
        /* half-block 4: (0..3) with (4..7) */
        quad q = {_mm_loadu_ps(x + j), _mm_loadu_ps(y + j), _mm_loadu_ps(x + j + 4),
                  _mm_loadu_ps(y + j + 4)};
        q = butterfly4(q, c4, t4);
        /* half-block 2: pairs (0,2) (1,3) (4,6) (5,7) */
        quad r = {_mm_movelh_ps(q.xi, q.xp), _mm_movelh_ps(q.yi, q.yp), _mm_movehl_ps(q.xp, q.xi),
                  _mm_movehl_ps(q.yp, q.yi)};
        r = butterfly4(r, c2, t2);
        /* back to element order 0..3, 4..7 */
        const __m128 x0 = _mm_movelh_ps(r.xi, r.xp), x1 = _mm_movehl_ps(r.xp, r.xi);
        const __m128 y0 = _mm_movelh_ps(r.yi, r.yp), y1 = _mm_movehl_ps(r.yp, r.yi);
        /* half-block 1: neighbouring pairs */
        quad u = {_mm_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0)),
                  _mm_shuffle_ps(y0, y1, _MM_SHUFFLE(2, 0, 2, 0)),
                  _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1)),
                  _mm_shuffle_ps(y0, y1, _MM_SHUFFLE(3, 1, 3, 1))};
        u = butterfly4(u, c1, t1);
        _mm_storeu_ps(x + j, _mm_unpacklo_ps(u.xi, u.xp));
        _mm_storeu_ps(x + j + 4, _mm_unpackhi_ps(u.xi, u.xp));
        _mm_storeu_ps(y + j, _mm_unpacklo_ps(u.yi, u.yp));
        _mm_storeu_ps(y + j + 4, _mm_unpackhi_ps(u.yi, u.yp));
    }
}

/* The same three stages with 256-bit vectors: two blocks of eight per step,
 * one in each 128-bit lane, each lane doing exactly what stages_tail does. */
typedef struct {
    __m256 xi, yi, xp, yp;
} quad8;

__attribute__((target("avx"))) static inline quad8 butterfly8(quad8 q, __m256 c, __m256 t) {
    const __m256 a = _mm256_sub_ps(q.xi, q.xp);
    const __m256 b = _mm256_sub_ps(q.yi, q.yp);
    quad8 r;
    r.xi = _mm256_add_ps(q.xp, q.xi);
    r.yi = _mm256_add_ps(q.yp, q.yi);
    r.xp = _mm256_sub_ps(_mm256_mul_ps(a, c), _mm256_mul_ps(b, t));
    r.yp = _mm256_add_ps(_mm256_mul_ps(b, c), _mm256_mul_ps(a, t));
    return r;
}

__attribute__((target("avx"))) static inline __m256 both_lanes(__m128 v) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(v), v, 1);
}

#define VP_LO_HALVES(a, b) _mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 1, 0))
#define VP_HI_HALVES(a, b) _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 3, 2))

/* With from8 set, the stage of half-block 8 comes first, on the same sixteen
 * elements while they are in registers. */
__attribute__((target("avx"), always_inline)) static inline void
tail_avx(float* x, float* y, const float* c, const float* s, int n, int inverse, int from8) {
    const int s8 = n / 16, s4 = n / 8, s2 = n / 4;
    __m256 c8 = _mm256_setzero_ps(), t8 = _mm256_setzero_ps();
    if (from8) {
        float cb[8], tb[8];
        for (int l = 0; l < 8; ++l) {
            cb[l] = c[l * s8];
            tb[l] = twiddle_t(s, l * s8, inverse);
        }
        c8 = _mm256_loadu_ps(cb);
        t8 = _mm256_loadu_ps(tb);
    }
    const float ta = twiddle_t(s, 0, inverse), tb = twiddle_t(s, s2, inverse);
    const __m256 c4 = both_lanes(_mm_setr_ps(c[0], c[s4], c[2 * s4], c[3 * s4]));
    const __m256 t4 =
        both_lanes(_mm_setr_ps(ta, twiddle_t(s, s4, inverse), twiddle_t(s, 2 * s4, inverse),
                               twiddle_t(s, 3 * s4, inverse)));
    const __m256 c2 = both_lanes(_mm_setr_ps(c[0], c[s2], c[0], c[s2]));
    const __m256 t2 = both_lanes(_mm_setr_ps(ta, tb, ta, tb));
    const __m256 c1 = _mm256_set1_ps(c[0]);
    const __m256 t1 = _mm256_set1_ps(ta);
    for (int j = 0; j < n; j += 16) {
        __m256 xa = _mm256_loadu_ps(x + j), xb = _mm256_loadu_ps(x + j + 8);
        __m256 ya = _mm256_loadu_ps(y + j), yb = _mm256_loadu_ps(y + j + 8);
        if (from8) {
            quad8 e = {xa, ya, xb, yb};
            e = butterfly8(e, c8, t8);
            xa = e.xi;
            ya = e.yi;
            xb = e.xp;
            yb = e.yp;
        }
        quad8 q = {_mm256_permute2f128_ps(xa, xb, 0x20), _mm256_permute2f128_ps(ya, yb, 0x20),
                   _mm256_permute2f128_ps(xa, xb, 0x31), _mm256_permute2f128_ps(ya, yb, 0x31)};
        q = butterfly8(q, c4, t4);
        quad8 r = {VP_LO_HALVES(q.xi, q.xp), VP_LO_HALVES(q.yi, q.yp), VP_HI_HALVES(q.xi, q.xp),
                   VP_HI_HALVES(q.yi, q.yp)};
        r = butterfly8(r, c2, t2);
        const __m256 x0 = VP_LO_HALVES(r.xi, r.xp), x1 = VP_HI_HALVES(r.xi, r.xp);
        const __m256 y0 = VP_LO_HALVES(r.yi, r.yp), y1 = VP_HI_HALVES(r.yi, r.yp);
        quad8 u = {_mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0)),
                   _mm256_shuffle_ps(y0, y1, _MM_SHUFFLE(2, 0, 2, 0)),
                   _mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1)),
                   _mm256_shuffle_ps(y0, y1, _MM_SHUFFLE(3, 1, 3, 1))};
        u = butterfly8(u, c1, t1);
        const __m256 xl = _mm256_unpacklo_ps(u.xi, u.xp), xh = _mm256_unpackhi_ps(u.xi, u.xp);
        const __m256 yl = _mm256_unpacklo_ps(u.yi, u.yp), yh = _mm256_unpackhi_ps(u.yi, u.yp);
        _mm256_storeu_ps(x + j, _mm256_permute2f128_ps(xl, xh, 0x20));
        _mm256_storeu_ps(x + j + 8, _mm256_permute2f128_ps(xl, xh, 0x31));
        _mm256_storeu_ps(y + j, _mm256_permute2f128_ps(yl, yh, 0x20));
        _mm256_storeu_ps(y + j + 8, _mm256_permute2f128_ps(yl, yh, 0x31));
    }
    _mm256_zeroupper();
}

__attribute__((target("avx"))) static void stages_tail_avx(float* x, float* y, const float* c,
                                                           const float* s, int n, int inverse) {
    tail_avx(x, y, c, s, n, inverse, 0);
}

__attribute__((target("avx"))) static void stages_tail8_avx(float* x, float* y, const float* c,
                                                            const float* s, int n, int inverse) {
    tail_avx(x, y, c, s, n, inverse, 1);
}

/* The last four stages (half-blocks 8, 4, 2, 1) with 512-bit vectors, two
 * blocks of sixteen per step. After the half-block-8 stage the four 128-bit
 * lanes hold the blocks of eight 0-7, 16-23, 8-15 and 24-31, and each lane
 * does exactly what stages_tail does on one block. */
typedef struct {
    __m512 xi, yi, xp, yp;
} quad16;

__attribute__((target("avx512f"))) static inline quad16 butterfly16(quad16 q, __m512 c, __m512 t) {
    const __m512 a = _mm512_sub_ps(q.xi, q.xp);
    const __m512 b = _mm512_sub_ps(q.yi, q.yp);
    quad16 r;
    r.xi = _mm512_add_ps(q.xp, q.xi);
    r.yi = _mm512_add_ps(q.yp, q.yi);
    r.xp = _mm512_sub_ps(_mm512_mul_ps(a, c), _mm512_mul_ps(b, t));
    r.yp = _mm512_add_ps(_mm512_mul_ps(b, c), _mm512_mul_ps(a, t));
    return r;
}

#define VP_LO_HALVES16(a, b) _mm512_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 1, 0))
#define VP_HI_HALVES16(a, b) _mm512_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 3, 2))

__attribute__((target("avx512f"))) static void
stages_tail8_avx512(float* x, float* y, const float* c, const float* s, int n, int inverse) {
    const int s8 = n / 16, s4 = n / 8, s2 = n / 4;
    float cb[4][16], tb[4][16];
    for (int l = 0; l < 16; ++l) {
        const int k8 = (l % 8) * s8, k4 = (l % 4) * s4, k2 = (l % 2) * s2;
        cb[0][l] = c[k8];
        tb[0][l] = twiddle_t(s, k8, inverse);
        cb[1][l] = c[k4];
        tb[1][l] = twiddle_t(s, k4, inverse);
        cb[2][l] = c[k2];
        tb[2][l] = twiddle_t(s, k2, inverse);
        cb[3][l] = c[0];
        tb[3][l] = twiddle_t(s, 0, inverse);
    }
    const __m512 c8 = _mm512_loadu_ps(cb[0]), t8 = _mm512_loadu_ps(tb[0]);
    const __m512 c4 = _mm512_loadu_ps(cb[1]), t4 = _mm512_loadu_ps(tb[1]);
    const __m512 c2 = _mm512_loadu_ps(cb[2]), t2 = _mm512_loadu_ps(tb[2]);
    const __m512 c1 = _mm512_loadu_ps(cb[3]), t1 = _mm512_loadu_ps(tb[3]);
    const __m512i first =
        _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27);
    const __m512i second =
        _mm512_setr_epi32(4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
    for (int j = 0; j < n; j += 32) {
        const __m512 xa = _mm512_loadu_ps(x + j), xb = _mm512_loadu_ps(x + j + 16);
        const __m512 ya = _mm512_loadu_ps(y + j), yb = _mm512_loadu_ps(y + j + 16);
        /* half-block 8: 0-7 with 8-15, 16-23 with 24-31 */
        quad16 e = {_mm512_shuffle_f32x4(xa, xb, _MM_SHUFFLE(1, 0, 1, 0)),
                    _mm512_shuffle_f32x4(ya, yb, _MM_SHUFFLE(1, 0, 1, 0)),
                    _mm512_shuffle_f32x4(xa, xb, _MM_SHUFFLE(3, 2, 3, 2)),
                    _mm512_shuffle_f32x4(ya, yb, _MM_SHUFFLE(3, 2, 3, 2))};
        e = butterfly16(e, c8, t8);
        /* half-block 4: lanes 0-3 16-19 8-11 24-27 with the next four each */
        quad16 q = {_mm512_shuffle_f32x4(e.xi, e.xp, _MM_SHUFFLE(2, 0, 2, 0)),
                    _mm512_shuffle_f32x4(e.yi, e.yp, _MM_SHUFFLE(2, 0, 2, 0)),
                    _mm512_shuffle_f32x4(e.xi, e.xp, _MM_SHUFFLE(3, 1, 3, 1)),
                    _mm512_shuffle_f32x4(e.yi, e.yp, _MM_SHUFFLE(3, 1, 3, 1))};
        q = butterfly16(q, c4, t4);
        quad16 r = {VP_LO_HALVES16(q.xi, q.xp), VP_LO_HALVES16(q.yi, q.yp),
                    VP_HI_HALVES16(q.xi, q.xp), VP_HI_HALVES16(q.yi, q.yp)};
        r = butterfly16(r, c2, t2);
        const __m512 x0 = VP_LO_HALVES16(r.xi, r.xp), x1 = VP_HI_HALVES16(r.xi, r.xp);
        const __m512 y0 = VP_LO_HALVES16(r.yi, r.yp), y1 = VP_HI_HALVES16(r.yi, r.yp);
        quad16 u = {_mm512_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0)),
                    _mm512_shuffle_ps(y0, y1, _MM_SHUFFLE(2, 0, 2, 0)),
                    _mm512_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1)),
                    _mm512_shuffle_ps(y0, y1, _MM_SHUFFLE(3, 1, 3, 1))};
        u = butterfly16(u, c1, t1);
        const __m512 xl = _mm512_unpacklo_ps(u.xi, u.xp), xh = _mm512_unpackhi_ps(u.xi, u.xp);
        const __m512 yl = _mm512_unpacklo_ps(u.yi, u.yp), yh = _mm512_unpackhi_ps(u.yi, u.yp);
        _mm512_storeu_ps(x + j, _mm512_permutex2var_ps(xl, first, xh));
        _mm512_storeu_ps(x + j + 16, _mm512_permutex2var_ps(xl, second, xh));
        _mm512_storeu_ps(y + j, _mm512_permutex2var_ps(yl, first, yh));
        _mm512_storeu_ps(y + j + 16, _mm512_permutex2var_ps(yl, second, yh));
    }
    _mm256_zeroupper();
}

/* AVX changes nothing in the results (the same IEEE operations, lane by
 * lane); it only does more of them per instruction. */
static int have_avx512(void) {
#if defined(VELPORT_BASELINE_ONLY) || defined(VELPORT_NO_AVX512)
    return 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
#endif
}

static int have_avx(void) {
#if defined(VELPORT_BASELINE_ONLY)
    /* Lets the tests cover the baseline code on machines that have AVX. */
    return 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#endif
}

/* With d set (n >= 32), the input is the samples d windowed + 0i: d / n (the
 * rectangular window), or with f set f[i] * d[i] in double precision. */
static void transform(float* x, float* y, const float* c, const float* s, int n, int inverse,
                      const float* d, const double* f) {
    const float scale = 1.0f / (float)n;
    if (n < 8) {
        transform_scalar(x, y, c, s, n, inverse);
        return;
    }
    if (have_avx()) {
        int m = n / 2;
        const int wide = have_avx512();
        if (wide) {
            m = stages_avx512(x, y, c, s, n, m, inverse, d, scale, f);
        }
        m = stages_avx(x, y, c, s, n, m, inverse, d, scale, f);
        if (m == 8 && wide && n >= 32) {
            stages_tail8_avx512(x, y, c, s, n, inverse);
            return;
        }
        if (m == 8) {
            stages_tail8_avx(x, y, c, s, n, inverse);
            return;
        }
        if (n >= 16) {
            stages_tail_avx(x, y, c, s, n, inverse);
            return;
        }
    } else if (stages_sse2(x, y, c, s, n, n / 2, inverse, d, scale, f) == 8) {
        stage_alone_sse2(x, y, c, s, n, 8, inverse);
    }
    stages_tail(x, y, c, s, n, inverse);
}

/* Swaps X[i] and X[R[i]] when i < R[i], for i = 1 .. n in order. Entries
 * outside 1 .. n are skipped so that a damaged table cannot reach past the
 * caller's arrays. The due swaps of a run of entries are first listed without
 * branching (bit-reversal order defeats branch prediction), then done in the
 * same order. */
#define VP_RUN 256
static void reorder_any(float* X, float* Y, const int16_t* R, int n) {
    int from[VP_RUN], to[VP_RUN];
    for (int i0 = 1; i0 <= n; i0 += VP_RUN) {
        const int end = n - i0 + 1 < VP_RUN ? n : i0 + VP_RUN - 1;
        int count = 0;
        for (int i = i0; i <= end; ++i) {
            const int r = R[i];
            from[count] = i;
            to[count] = r;
            count += (i < r) & (r <= n);
        }
        for (int q = 0; q < count; ++q) {
            const int i = from[q], r = to[q];
            const float xi = X[i], yi = Y[i];
            X[i] = X[r];
            Y[i] = Y[r];
            X[r] = xi;
            Y[r] = yi;
        }
    }
}

/* Whether R[1 .. n] is exactly the table FFTK32 makes for n (n >= 16):
 * with r(j) = R[j + 1] - 1, r(0) = 0 and r(j) = r(j / 2) / 2 + (j odd) n / 2,
 * checked for every j by induction from r(j / 2), sixteen entries a time. */
__attribute__((target("avx2"))) static int is_bit_reversal_avx2(const int16_t* R, int n) {
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i odd = _mm256_set1_epi32((int)((uint32_t)(n / 2) << 16));
    __m256i bad = _mm256_setzero_si256();
    for (int k = 0; k < n / 2; k += 16) {
        const __m256i half = _mm256_sub_epi16(_mm256_loadu_si256((const __m256i*)(R + 1 + k)), one);
        /* lane by lane: lo holds the expectations for halves 0-3 | 8-11, hi 4-7 | 12-15 */
        const __m256i lo =
            _mm256_add_epi16(_mm256_srli_epi16(_mm256_unpacklo_epi16(half, half), 1), odd);
        const __m256i hi =
            _mm256_add_epi16(_mm256_srli_epi16(_mm256_unpackhi_epi16(half, half), 1), odd);
        const __m256i got_a =
            _mm256_sub_epi16(_mm256_loadu_si256((const __m256i*)(R + 1 + 2 * k)), one);
        const __m256i got_b =
            _mm256_sub_epi16(_mm256_loadu_si256((const __m256i*)(R + 1 + 2 * k + 16)), one);
        bad =
            _mm256_or_si256(bad, _mm256_xor_si256(_mm256_permute2x128_si256(lo, hi, 0x20), got_a));
        bad =
            _mm256_or_si256(bad, _mm256_xor_si256(_mm256_permute2x128_si256(lo, hi, 0x31), got_b));
    }
    const int zero = _mm256_testz_si256(bad, bad);
    _mm256_zeroupper();
    return zero;
}

static int have_avx2(void) {
#if defined(VELPORT_BASELINE_ONLY)
    return 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#endif
}

static int is_bit_reversal(const int16_t* R, int n) {
    if (n >= 32 && have_avx2()) {
        return is_bit_reversal_avx2(R, n);
    }
    const __m128i one = _mm_set1_epi16(1);
    const __m128i odd =
        _mm_setr_epi16(0, (short)(n / 2), 0, (short)(n / 2), 0, (short)(n / 2), 0, (short)(n / 2));
    __m128i bad = _mm_setzero_si128();
    for (int k = 0; k < n / 2; k += 8) {
        const __m128i half = _mm_sub_epi16(_mm_loadu_si128((const __m128i*)(R + 1 + k)), one);
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_unpacklo_epi16(half, half), 1), odd);
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_unpackhi_epi16(half, half), 1), odd);
        const __m128i got_lo = _mm_sub_epi16(_mm_loadu_si128((const __m128i*)(R + 1 + 2 * k)), one);
        const __m128i got_hi =
            _mm_sub_epi16(_mm_loadu_si128((const __m128i*)(R + 1 + 2 * k + 8)), one);
        bad = _mm_or_si128(bad, _mm_xor_si128(lo, got_lo));
        bad = _mm_or_si128(bad, _mm_xor_si128(hi, got_hi));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) == 0xFFFF;
}

/* The bit-reversal permutation for n >= 64, done by 8 x 8 tiles. Split the
 * 0-based index into [h: 3 bits][mid][t: 3 bits]; its reversal is
 * [rev t][rev mid][rev h]. So the tile of rows h (stride n / 8) and columns t
 * at mid goes, transposed and with rows and columns in 3-bit reversed order,
 * to the tile at rev mid: out[u][v] = in[rev v][rev u]. Rows are loaded in
 * the order 0 4 2 6 | 1 5 3 7 so that plain 4 x 4 transposes produce the
 * reversed columns directly. */
typedef struct {
    __m128 v[16];
} tile;

static inline tile tile_load(const float* p, int stride) {
    static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    tile t;
    for (int r = 0; r < 8; ++r) {
        t.v[r] = _mm_loadu_ps(p + order[r] * stride);
        t.v[8 + r] = _mm_loadu_ps(p + order[r] * stride + 4);
    }
    /* v[0..3]: rows 0 4 2 6 cols 0-3; v[4..7]: rows 1 5 3 7 cols 0-3;
     * v[8..11], v[12..15]: the same rows, cols 4-7. */
    _MM_TRANSPOSE4_PS(t.v[0], t.v[1], t.v[2], t.v[3]);
    _MM_TRANSPOSE4_PS(t.v[4], t.v[5], t.v[6], t.v[7]);
    _MM_TRANSPOSE4_PS(t.v[8], t.v[9], t.v[10], t.v[11]);
    _MM_TRANSPOSE4_PS(t.v[12], t.v[13], t.v[14], t.v[15]);
    /* Now v[c] holds column c (c < 4) of rows 0 4 2 6, v[4 + c] the same
     * column of rows 1 5 3 7; v[8 + c], v[12 + c] likewise for column 4 + c. */
    return t;
}

static inline void tile_store(float* p, int stride, const tile* t) {
    static const int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int u = 0; u < 8; ++u) {
        const int c = rev3[u];
        const int base = c < 4 ? c : 8 + (c - 4);
        _mm_storeu_ps(p + u * stride, t->v[base]);
        _mm_storeu_ps(p + u * stride + 4, t->v[base + 4]);
    }
}

static void bit_reverse_tiles(float* x, const int16_t* R, int n) {
    const int stride = n / 8;
    for (int mid = 0; mid < n / 64; ++mid) {
        const int mr = (R[1 + 8 * mid] - 1) >> 3;
        if (mr < mid) {
            continue;
        }
        float* pa = x + 8 * mid;
        float* pb = x + 8 * mr;
        const tile ta = tile_load(pa, stride);
        if (mr == mid) {
            tile_store(pa, stride, &ta);
        } else {
            const tile tb = tile_load(pb, stride);
            tile_store(pb, stride, &ta);
            tile_store(pa, stride, &tb);
        }
    }
}

/* The same tiles with 256-bit rows: rows loaded in 3-bit reversed order, one
 * 8 x 8 transpose, transposed row t stored as row rev t. */
typedef struct {
    __m256 v[8];
} tile8;

__attribute__((target("avx"))) static inline tile8 tile8_load(const float* p, int stride) {
    static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    __m256 r[8], t[8], u[8];
    for (int k = 0; k < 8; ++k) {
        r[k] = _mm256_loadu_ps(p + order[k] * stride);
    }
    for (int k = 0; k < 8; k += 2) {
        t[k] = _mm256_unpacklo_ps(r[k], r[k + 1]);
        t[k + 1] = _mm256_unpackhi_ps(r[k], r[k + 1]);
    }
    for (int k = 0; k < 8; k += 4) {
        u[k] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[k + 1] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[k + 2] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[k + 3] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
    tile8 out;
    for (int k = 0; k < 4; ++k) {
        out.v[k] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x20);
        out.v[k + 4] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x31);
    }
    return out;
}

__attribute__((target("avx"))) static inline void tile8_store(float* p, int stride,
                                                              const tile8* t) {
    static const int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int u = 0; u < 8; ++u) {
        _mm256_storeu_ps(p + u * stride, t->v[rev3[u]]);
    }
}

__attribute__((target("avx"))) static void bit_reverse_tiles_avx(float* x, float* y,
                                                                 const int16_t* R, int n) {
    const int stride = n / 8;
    for (int mid = 0; mid < n / 64; ++mid) {
        const int mr = (R[1 + 8 * mid] - 1) >> 3;
        if (mr < mid) {
            continue;
        }
        for (int a = 0; a < 2; ++a) {
            float* pa = (a == 0 ? x : y) + 8 * mid;
            float* pb = (a == 0 ? x : y) + 8 * mr;
            const tile8 ta = tile8_load(pa, stride);
            if (mr == mid) {
                tile8_store(pa, stride, &ta);
            } else {
                const tile8 tb = tile8_load(pb, stride);
                tile8_store(pb, stride, &ta);
                tile8_store(pa, stride, &tb);
            }
        }
    }
    _mm256_zeroupper();
}

static void reorder(float* X, float* Y, const int16_t* R, int n) {
    if (n >= 64 && is_bit_reversal(R, n)) {
        if (have_avx()) {
            bit_reverse_tiles_avx(X + 1, Y + 1, R, n);
        } else {
            bit_reverse_tiles(X + 1, R, n);
            bit_reverse_tiles(Y + 1, R, n);
        }
    } else {
        reorder_any(X, Y, R, n);
    }
}

VELPORT_API int32_t FFT32(int32_t n_arg, const float* C, const float* S, float* X, float* Y,
                          const int16_t* R, int32_t window, const float* D, int32_t inverse) {
    const int n = fft_length(n_arg);
    if (n == 0) {
        return 0;
    }
    X[0] = (float)(5000 / n);
    Y[0] = 0.0f;
    const int type = (int)((uint32_t)window & 0xFFFFu);
    const int inv = ((uint32_t)inverse & 0xFFFFu) != 0;
    /* From 32 samples on, the window is applied as the first pass reads. */
    const double* f = n >= 32 && (type == 2 || type == 3) ? window_table(type, n) : NULL;
    if (n >= 32 && (type == 1 || f != NULL)) {
        transform(X + 1, Y + 1, C + 1, S + 1, n, inv, D + 1, f);
    } else {
        window_samples(X, Y, D, n, type);
        transform(X + 1, Y + 1, C + 1, S + 1, n, inv, NULL, NULL);
    }
    reorder(X, Y, R, n);
    return n + 1;
}

/* |X + iY| for four elements: squares and sum in double, one square root,
 * one rounding to float; max(lowest, v) keeps v unless v < lowest (a NaN
 * stays NaN, as in the plain comparison). */
static inline __m128 magnitude4(__m128 x, __m128 y, __m128 lowest) {
    const __m128d xl = _mm_cvtps_pd(x), xh = _mm_cvtps_pd(_mm_movehl_ps(x, x));
    const __m128d yl = _mm_cvtps_pd(y), yh = _mm_cvtps_pd(_mm_movehl_ps(y, y));
    const __m128d ml = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(xl, xl), _mm_mul_pd(yl, yl)));
    const __m128d mh = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(xh, xh), _mm_mul_pd(yh, yh)));
    return _mm_max_ps(lowest, _mm_movelh_ps(_mm_cvtpd_ps(ml), _mm_cvtpd_ps(mh)));
}

__attribute__((target("avx"))) static int magnitudes_avx(float* X, const float* Y, int last) {
    const __m256 lowest = _mm256_set1_ps(VP_FLOOR);
    int i = 0;
    for (; i + 7 <= last; i += 8) {
        const __m256 x = _mm256_loadu_ps(X + i), y = _mm256_loadu_ps(Y + i);
        const __m256d xl = _mm256_cvtps_pd(_mm256_castps256_ps128(x));
        const __m256d xh = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
        const __m256d yl = _mm256_cvtps_pd(_mm256_castps256_ps128(y));
        const __m256d yh = _mm256_cvtps_pd(_mm256_extractf128_ps(y, 1));
        const __m256d ml =
            _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(xl, xl), _mm256_mul_pd(yl, yl)));
        const __m256d mh =
            _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(xh, xh), _mm256_mul_pd(yh, yh)));
        const __m256 m = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(ml)),
                                              _mm256_cvtpd_ps(mh), 1);
        _mm256_storeu_ps(X + i, _mm256_max_ps(lowest, m));
    }
    _mm256_zeroupper();
    return i;
}

VELPORT_API int32_t FFTP32(int32_t n_arg, float* X, const float* Y) {
    const int n = fft_length(n_arg);
    if (n == 0) {
        return 0;
    }
    const int last = n / 2;
    const __m128 lowest = _mm_set1_ps(VP_FLOOR);
    int i = have_avx() ? magnitudes_avx(X, Y, last) : 0;
    for (; i + 3 <= last; i += 4) {
        _mm_storeu_ps(X + i, magnitude4(_mm_loadu_ps(X + i), _mm_loadu_ps(Y + i), lowest));
    }
    for (; i <= last; ++i) {
        const double x = X[i], y = Y[i];
        float v = (float)sqrt(x * x + y * y);
        if (v < VP_FLOOR) {
            v = VP_FLOOR;
        }
        X[i] = v;
    }
    return last;
}
