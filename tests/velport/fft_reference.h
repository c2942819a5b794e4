// SPDX-License-Identifier: GPL-3.0-or-later
// A plain, element-by-element reading of the library's FFT routines: 1-based
// arrays, one butterfly at a time, float storage after every operation. The
// library's vectorised code must reproduce it bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace ref {

// Part of the expected results: a more exact value would change the table and window bits that the
// library is compared with.
constexpr double kPi = 3.14159;

// Fills elements 1 to n and leaves element 0 alone. n must be at least 2, since the inner loop
// ends only when h reaches 1, and a power of two for R to be a true bit reversal.
inline int32_t FFTK32(int32_t nArg, float* C, float* S, int16_t* R) {
    const int n = nArg & 0xFFFF;
    for (int i = 1; i <= n; ++i) {
        int r = 0, w = 1, h = n / 2, j = i;
        for (;;) {
            // Each halving tests one bit of i - 1 from the top, while w gives its mirrored weight.
            // For n = 8 and i = 2 only the last step, h = 1 and w = 4, adds to r, so R[2] is 5.
            if (j > h) {
                r = r + w;
                j = j - h;
            }
            if (h == 1) {
                break;
            }
            h = h / 2;
            w = 2 * w;
        }
        R[i] = static_cast<int16_t>(r + 1);
        const double theta = (i - 1) * kPi * 2 / n;
        C[i] = static_cast<float>(std::cos(theta));
        S[i] = static_cast<float>(-std::sin(theta));
    }
    return n + 1;
}

inline int32_t FFT32(int32_t nArg, const float* C, const float* S, float* X, float* Y,
                     const int16_t* R, int32_t windowArg, const float* D, int32_t inverseArg) {
    const int n = nArg & 0xFFFF;
    const int window = windowArg & 0xFFFF;
    const bool inverse = (inverseArg & 0xFFFF) != 0;

    // Integer division comes first: 1024 gives 4 and 8192 gives 0.
    X[0] = static_cast<float>(5000 / n);
    Y[0] = 0;

    for (int i = 1; i <= n; ++i) {
        const double phi = i * kPi * 2 / n - kPi;
        switch (window) {
        case 1:
            X[i] = D[i] / n;
            Y[i] = 0;
            break;
        case 2:
            X[i] = static_cast<float>((0.46 * std::cos(phi) + 0.54) / n * D[i]);
            Y[i] = 0;
            break;
        case 3:
            X[i] = static_cast<float>((0.5 * std::cos(phi) + 0.5) / n * D[i]);
            Y[i] = 0;
            break;
        default:
            break;
        }
    }

    // s is the step through C and S, m half the block length: for n = 8, m runs 4, 2, 1 while s
    // runs 1, 2, 4.
    int s = 1;
    int m = n;
    for (;;) {
        m = m / 2;
        int j = 1;
        do {
            int k = 1;
            for (int i = j; i <= j + m - 1; ++i) {
                const int p = i + m;
                const float c = C[k];
                const float t = inverse ? -S[k] : S[k];
                // Both differences are taken before X[i] and Y[i] are overwritten by the sums.
                const float a = X[i] - X[p];
                const float b = Y[i] - Y[p];
                X[i] = X[p] + X[i];
                Y[i] = Y[p] + Y[i];
                X[p] = a * c - b * t;
                Y[p] = b * c + a * t;
                k = k + s;
            }
            j = j + 2 * m;
        } while (j < n);
        if (m == 1) {
            break;
        }
        s = 2 * s;
    }

    for (int i = 1; i <= n; ++i) {
        const int r = R[i];
        // Swaps each pair once: for n = 8, elements 2 and 5 change places at i = 2 and are left
        // alone at i = 5.
        if (i < r) {
            std::swap(X[i], X[r]);
            std::swap(Y[i], Y[r]);
        }
    }
    return n + 1;
}

inline int32_t FFTP32(int32_t nArg, float* X, const float* Y) {
    const int n = nArg & 0xFFFF;
    for (int i = 0; i <= n / 2; ++i) {
        // Squaring in double keeps large floats such as 3e38 from overflowing.
        const double x = X[i];
        const double y = Y[i];
        X[i] = static_cast<float>(std::sqrt(x * x + y * y));
        if (X[i] < 0.0003) {
            X[i] = static_cast<float>(0.0003);
        }
    }
    return n / 2;
}

} // namespace ref
