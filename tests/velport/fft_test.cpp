// SPDX-License-Identifier: GPL-3.0-or-later
#include "velport/velport.h"

#include "fft_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <latch>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::vector<int> kLengths = {2,   4,   8,    16,   32,   64,   128,
                                   256, 512, 1024, 2048, 4096, 8192, 16384};

// Tables for length n, filled through an argument that may carry junk in its
// upper half.
struct Tables {
    explicit Tables(int n, int32_t highBits = 0) : n(n), C(n + 1), S(n + 1), R(n + 1) {
        EXPECT_EQ(FFTK32(highBits | n, C.data(), S.data(), R.data()), n + 1);
    }
    int n;
    std::vector<float> C, S;
    std::vector<int16_t> R;
};

// Samples in [-1, 1] with some awkward values mixed in: signed zeros, tiny and
// subnormal values, large magnitudes.
std::vector<float> Samples(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    std::vector<float> v(n + 1);
    const float odd[] = {0.0f, -0.0f, 1e-40f, -3e-39f, 1e-30f, 12345.0f, -1e20f};
    for (int i = 0; i <= n; ++i) {
        v[i] = (i % 13 == 5) ? odd[(i / 13) % std::size(odd)] : uni(gen);
    }
    return v;
}

std::vector<float> Plain(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    std::vector<float> v(n + 1);
    for (float& x : v) {
        x = uni(gen);
    }
    return v;
}

template <typename T>
testing::AssertionResult SameBits(const std::vector<T>& got, const std::vector<T>& want) {
    if (got.size() != want.size()) {
        return testing::AssertionFailure() << "sizes " << got.size() << " vs " << want.size();
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::memcmp(&got[i], &want[i], sizeof(T)) != 0) {
            return testing::AssertionFailure()
                   << "element " << i << ": " << +got[i] << " vs " << +want[i];
        }
    }
    return testing::AssertionSuccess();
}

int Log2(int n) {
    return std::countr_zero(static_cast<unsigned>(n));
}

TEST(FFTK32, TablesForEight) {
    std::vector<float> C(9, 7.0f), S(9, 7.0f);
    std::vector<int16_t> R(9, 77);
    EXPECT_EQ(FFTK32(8, C.data(), S.data(), R.data()), 9);
    EXPECT_EQ(std::vector<int16_t>(R.begin() + 1, R.end()),
              (std::vector<int16_t>{1, 5, 3, 7, 2, 6, 4, 8}));
    EXPECT_EQ(C[1], 1.0f);
    EXPECT_EQ(S[1], 0.0f);
    EXPECT_NEAR(C[3], 0.0f, 1e-5);
    EXPECT_NEAR(S[3], -1.0f, 1e-5);
    EXPECT_NE(C[3], 0.0f) << "the angle uses 3.14159, not the exact half turn";
    // Element 0 is not part of the tables.
    EXPECT_EQ(C[0], 7.0f);
    EXPECT_EQ(S[0], 7.0f);
    EXPECT_EQ(R[0], 77);
}

TEST(FFTK32, EveryLengthMatchesReferenceAndBitReversal) {
    for (int n : kLengths) {
        SCOPED_TRACE("n = " + std::to_string(n));
        Tables lib(n);
        std::vector<float> C(n + 1), S(n + 1);
        std::vector<int16_t> R(n + 1);
        ref::FFTK32(n, C.data(), S.data(), R.data());
        lib.C[0] = C[0] = lib.S[0] = S[0] = 0;
        lib.R[0] = R[0] = 0;
        EXPECT_TRUE(SameBits(lib.C, C));
        EXPECT_TRUE(SameBits(lib.S, S));
        EXPECT_TRUE(SameBits(lib.R, R));
        // Independently: R[i] - 1 is i - 1 with its log2(n) bits reversed, and
        // the tables follow the angle (i - 1) * 2 * 3.14159 / n.
        const int bits = Log2(n);
        for (int i = 1; i <= n; ++i) {
            unsigned rev = 0;
            for (int b = 0; b < bits; ++b) {
                rev |= ((static_cast<unsigned>(i - 1) >> b) & 1u) << (bits - 1 - b);
            }
            ASSERT_EQ(lib.R[i], static_cast<int>(rev) + 1) << "i = " << i;
            const double theta = (i - 1) * 3.14159 * 2 / n;
            ASSERT_NEAR(lib.C[i], std::cos(theta), 1e-7) << "i = " << i;
            ASSERT_NEAR(lib.S[i], -std::sin(theta), 1e-7) << "i = " << i;
        }
    }
}

// A length outside the powers of two from 2 to 16384 (after taking the low 16
// bits) must not touch any array: the caller may have sized them for nothing.
TEST(FFTLength, OutsideRangeTouchesNothingAndReturnsZero) {
    const int32_t bad[] = {0, 1, 3, 6, 12, 100, 16383, 32768, 65535, -1, -8, 0x18000, 0x10000};
    constexpr int kSize = 64;
    for (int32_t n : bad) {
        SCOPED_TRACE("n = " + std::to_string(n));
        std::vector<float> C(kSize, 1.5f), S(kSize, 2.5f), X(kSize, 3.5f), Y(kSize, 4.5f),
            D(kSize, 5.5f);
        std::vector<int16_t> R(kSize, 9);
        const auto C0 = C, S0 = S, X0 = X, Y0 = Y;
        const auto R0 = R;
        EXPECT_EQ(FFTK32(n, C.data(), S.data(), R.data()), 0);
        EXPECT_EQ(FFT32(n, C.data(), S.data(), X.data(), Y.data(), R.data(), 1, D.data(), 0), 0);
        EXPECT_EQ(FFTP32(n, X.data(), Y.data()), 0);
        EXPECT_TRUE(SameBits(C, C0));
        EXPECT_TRUE(SameBits(S, S0));
        EXPECT_TRUE(SameBits(R, R0));
        EXPECT_TRUE(SameBits(X, X0));
        EXPECT_TRUE(SameBits(Y, Y0));
    }
}

// Only the low 16 bits of the length, window type and inverse flag count.
TEST(FFTLength, UpperHalfOfArgumentsIgnored) {
    const int n = 64;
    Tables t(n);
    Tables high(n, 0x7FFF0000);
    EXPECT_TRUE(SameBits(high.C, t.C));
    EXPECT_TRUE(SameBits(high.S, t.S));
    EXPECT_TRUE(SameBits(high.R, t.R));

    const auto D = Samples(n, 11);
    std::vector<float> X1(n + 1), Y1(n + 1), X2(n + 1), Y2(n + 1);
    EXPECT_EQ(FFT32(n, t.C.data(), t.S.data(), X1.data(), Y1.data(), t.R.data(), 3, D.data(), 1),
              n + 1);
    EXPECT_EQ(FFT32(0x10000 | n, t.C.data(), t.S.data(), X2.data(), Y2.data(), t.R.data(), 0x50003,
                    D.data(), 0x20001),
              n + 1);
    EXPECT_TRUE(SameBits(X2, X1));
    EXPECT_TRUE(SameBits(Y2, Y1));
    EXPECT_EQ(FFTP32(0x30000 | n, X1.data(), Y1.data()), n / 2);
}

TEST(FFT32, ElementZeroHoldsFiveThousandOverN) {
    struct Case {
        int n;
        int window;
        float x0;
    } const cases[] = {{1024, 1, 4.0f}, {8192, 1, 0.0f},  {8, 2, 625.0f},
                       {2, 0, 2500.0f}, {16384, 3, 0.0f}, {4096, 7, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n) + " window " + std::to_string(c.window));
        Tables t(c.n);
        const auto D = Plain(c.n, 3);
        std::vector<float> X(c.n + 1, 9.0f), Y(c.n + 1, 9.0f);
        EXPECT_EQ(FFT32(c.n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), c.window,
                        D.data(), 0),
                  c.n + 1);
        EXPECT_EQ(X[0], c.x0);
        EXPECT_EQ(Y[0], 0.0f);
    }
}

TEST(FFT32, ConstantInputGivesDirectCurrentLineOnly) {
    for (int n : {8, 1024, 16384}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        Tables t(n);
        const std::vector<float> D(n + 1, 1.0f);
        std::vector<float> X(n + 1), Y(n + 1);
        FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), 1, D.data(), 0);
        EXPECT_FLOAT_EQ(X[1], 1.0f);
        EXPECT_NEAR(Y[1], 0.0f, 1e-6);
        for (int i = 2; i <= n; ++i) {
            ASSERT_NEAR(X[i], 0.0f, 1e-6) << "i = " << i;
            ASSERT_NEAR(Y[i], 0.0f, 1e-6) << "i = " << i;
        }
    }
}

// The library against the element-by-element reading, bit for bit, over every
// length, every window type (including caller-filled data) and both
// directions. The inputs include subnormal, zero and large samples.
TEST(FFT32, BitIdenticalToReference) {
    const int32_t windows[] = {0, 1, 2, 3, 7, -1};
    const int32_t inverses[] = {0, 1, -1, 0x10000};
    for (int n : kLengths) {
        Tables t(n);
        const auto D = Samples(n, 100 + n);
        for (int32_t window : windows) {
            for (int32_t inverse : inverses) {
                SCOPED_TRACE("n = " + std::to_string(n) + " window " + std::to_string(window) +
                             " inverse " + std::to_string(inverse));
                auto X = Samples(n, 7 * n + 1);
                auto Y = Samples(n, 7 * n + 2);
                auto RX = X, RY = Y;
                ASSERT_EQ(FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), window,
                                D.data(), inverse),
                          n + 1);
                ref::FFT32(n, t.C.data(), t.S.data(), RX.data(), RY.data(), t.R.data(), window,
                           D.data(), inverse);
                ASSERT_TRUE(SameBits(X, RX));
                ASSERT_TRUE(SameBits(Y, RY));

                ASSERT_EQ(FFTP32(n, X.data(), Y.data()), n / 2);
                ref::FFTP32(n, RX.data(), RY.data());
                ASSERT_TRUE(SameBits(X, RX));
                ASSERT_TRUE(SameBits(Y, RY));
            }
        }
    }
}

// The window factors are kept from one call to the next. Threads that start
// together on a fresh process (each test runs in its own), some on the same
// length, some on different ones, race to fill them; every call, including
// those that find a length's factors still being filled, gives the same bits
// as the element-by-element reading.
TEST(FFT32, ConcurrentWindowedCallsAgreeWithReference) {
    struct Case {
        int n;
        int window;
        Tables t;
        std::vector<float> D, X, Y;
    };
    std::vector<Case> cases;
    for (int n : {16384, 4096, 32, 1024, 8}) {
        for (int window : {2, 3}) {
            Case c{n, window, Tables(n), Samples(n, 31 * n + window), {}, {}};
            c.X.assign(n + 1, 0.0f);
            c.Y.assign(n + 1, 0.0f);
            ref::FFT32(n, c.t.C.data(), c.t.S.data(), c.X.data(), c.Y.data(), c.t.R.data(), window,
                       c.D.data(), 0);
            cases.push_back(std::move(c));
        }
    }
    constexpr int kThreads = 6;
    constexpr int kRounds = 3;
    std::latch start(kThreads);
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int w = 0; w < kThreads; ++w) {
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                // Half the threads start on the longest Hann window, half on
                // a shorter Hamming one, then each goes its own way round.
                const size_t first = w % 2 == 0 ? 1 : 2;
                // Steps prime to the number of cases visit every one.
                const size_t stride = w < 2 ? 1 : w < 4 ? 3 : 7;
                for (size_t k = 0; k < cases.size(); ++k) {
                    const Case& c = cases[(first + k * stride) % cases.size()];
                    std::vector<float> X(c.n + 1), Y(c.n + 1);
                    FFT32(c.n, c.t.C.data(), c.t.S.data(), X.data(), Y.data(), c.t.R.data(),
                          c.window, c.D.data(), 0);
                    if (std::memcmp(X.data(), c.X.data(), X.size() * sizeof(float)) != 0 ||
                        std::memcmp(Y.data(), c.Y.data(), Y.size() * sizeof(float)) != 0) {
                        faults[w] = "n = " + std::to_string(c.n) + " window " +
                                    std::to_string(c.window) + " round " + std::to_string(round);
                        return;
                    }
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (int w = 0; w < kThreads; ++w) {
        EXPECT_EQ(faults[w], "") << "thread " << w;
    }
}

// A window type other than 1 to 3 transforms what the caller left in X and Y;
// only element 0 is overwritten first, and D is not read at all.
TEST(FFT32, OtherWindowTransformsCallerData) {
    const int n = 16;
    Tables t(n);
    std::vector<float> X(n + 1, 0.0f), Y(n + 1, 0.0f);
    X[0] = Y[0] = 123.0f;
    X[2] = 1.0f; // a unit impulse at time 1: line k is exp(-2 pi i k / n)
    FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), 0, nullptr, 0);
    EXPECT_EQ(X[0], 312.0f);
    EXPECT_EQ(Y[0], 0.0f);
    for (int k = 0; k < n; ++k) {
        const double angle = -2 * std::numbers::pi * k / n;
        EXPECT_NEAR(X[k + 1], std::cos(angle), 1e-4) << "line " << k;
        EXPECT_NEAR(Y[k + 1], std::sin(angle), 1e-4) << "line " << k;
    }
}

double WindowFactor(int window, int i, int n) {
    const double phi = i * 3.14159 * 2 / n - 3.14159;
    switch (window) {
    case 1:
        return 1.0 / n;
    case 2:
        return (0.46 * std::cos(phi) + 0.54) / n;
    default:
        return (0.5 * std::cos(phi) + 0.5) / n;
    }
}

// Against a direct transform in double precision (exact pi). The tolerance
// allows for the 3.14159 angles, whose error grows with the number of stages.
TEST(FFT32, AgreesWithDirectTransform) {
    struct Case {
        int n;
        int window;
        int inverse;
        int lineStep;
    } const cases[] = {{8, 1, 0, 1},    {64, 2, 0, 1},     {64, 1, 1, 1},    {1024, 3, 0, 1},
                       {1024, 1, 1, 3}, {16384, 1, 0, 61}, {16384, 2, 1, 97}};
    for (const Case& c : cases) {
        const int n = c.n;
        SCOPED_TRACE("n = " + std::to_string(n) + " window " + std::to_string(c.window) +
                     " inverse " + std::to_string(c.inverse));
        Tables t(n);
        // A few strong lines over noise, so that misplaced lines stand out.
        auto D = Plain(n, 5);
        for (int i = 1; i <= n; ++i) {
            const double tt = i - 1;
            D[i] =
                static_cast<float>(0.3 * D[i] + 2.0 * std::cos(2 * std::numbers::pi * 3 * tt / n) +
                                   1.5 * std::sin(2 * std::numbers::pi * (n / 4 + 1) * tt / n));
        }
        std::vector<float> X(n + 1), Y(n + 1);
        FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), c.window, D.data(),
              c.inverse);
        std::vector<double> w(n);
        double sumAbs = 0;
        for (int i = 1; i <= n; ++i) {
            w[i - 1] = WindowFactor(c.window, i, n) * D[i];
            sumAbs += std::abs(w[i - 1]);
        }
        const double tol = 3e-6 * Log2(n) * sumAbs + 1e-6;
        const double sign = c.inverse ? 1.0 : -1.0;
        std::vector<int> lines;
        for (int k = 0; k < n; k += c.lineStep) {
            lines.push_back(k);
        }
        for (int k : {1, 2, 3, n / 4 + 1, n / 2, n - 3, n - 1}) {
            lines.push_back(k);
        }
        for (int k : lines) {
            std::complex<double> sum = 0;
            for (int tt = 0; tt < n; ++tt) {
                const double angle = sign * 2 * std::numbers::pi *
                                     static_cast<double>((static_cast<int64_t>(k) * tt) % n) / n;
                sum += w[tt] * std::polar(1.0, angle);
            }
            ASSERT_NEAR(X[k + 1], sum.real(), tol) << "line " << k;
            ASSERT_NEAR(Y[k + 1], sum.imag(), tol) << "line " << k;
        }
    }
}

TEST(FFT32, InverseOfForwardReturnsInput) {
    for (int n : {8, 256, 16384}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        Tables t(n);
        const auto D = Plain(n, 21);
        std::vector<float> X(n + 1), Y(n + 1);
        FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), 1, D.data(), 0);
        FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), 0, nullptr, 1);
        for (int i = 1; i <= n; ++i) {
            ASSERT_NEAR(X[i], D[i], 1e-4) << "i = " << i;
            ASSERT_NEAR(Y[i], 0.0f, 1e-4) << "i = " << i;
        }
    }
}

// Bit-reversal entries outside 1 .. n are skipped instead of indexing past the
// arrays (every array here is exactly n + 1 long).
TEST(FFT32, DamagedReversalTableStaysInsideArrays) {
    const int n = 256;
    Tables t(n);
    auto damaged = t.R;
    auto skipped = t.R;
    const int16_t junk[] = {0, -5, static_cast<int16_t>(n + 1), 30000, -32768};
    int changed = 0;
    for (int i = 1; i <= n; ++i) {
        if (t.R[i] > i && i % 3 == 0) {
            damaged[i] = junk[changed++ % std::size(junk)];
            skipped[i] = static_cast<int16_t>(i);
        }
    }
    ASSERT_GT(changed, 10);
    const auto D = Samples(n, 9);
    std::vector<float> X(n + 1), Y(n + 1);
    auto RX = X, RY = Y;
    FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), damaged.data(), 1, D.data(), 0);
    ref::FFT32(n, t.C.data(), t.S.data(), RX.data(), RY.data(), skipped.data(), 1, D.data(), 0);
    EXPECT_TRUE(SameBits(X, RX));
    EXPECT_TRUE(SameBits(Y, RY));
}

// Any table whose entries stay within 1 .. n is followed swap by swap, even
// when it differs from the reversal table in a single entry.
TEST(FFT32, InRangeTableFollowedSwapBySwap) {
    for (int n : {16, 64, 1024}) {
        Tables t(n);
        const int16_t N = static_cast<int16_t>(n);
        struct Damage {
            int index;
            int16_t value;
        } const damages[] = {{2, 3}, {n / 2 + 3, N}, {n - 1, N}, {n, 1}, {1, N}};
        for (const Damage& d : damages) {
            SCOPED_TRACE("n = " + std::to_string(n) + " R[" + std::to_string(d.index) +
                         "] = " + std::to_string(d.value));
            auto R = t.R;
            R[d.index] = d.value;
            const auto D = Samples(n, 17);
            std::vector<float> X(n + 1), Y(n + 1);
            auto RX = X, RY = Y;
            FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), R.data(), 1, D.data(), 0);
            ref::FFT32(n, t.C.data(), t.S.data(), RX.data(), RY.data(), R.data(), 1, D.data(), 0);
            EXPECT_TRUE(SameBits(X, RX));
            EXPECT_TRUE(SameBits(Y, RY));
        }
    }
}

// The check that tells the reversal table from any other looks at every
// entry: a single wrong entry anywhere sends FFT32 swap by swap.
TEST(FFT32, EveryEntryOfReversalTableChecked) {
    for (int n : {64, 128}) {
        Tables t(n);
        const auto D = Samples(n, 23);
        for (int i = 1; i <= n; ++i) {
            SCOPED_TRACE("n = " + std::to_string(n) + " entry " + std::to_string(i));
            auto R = t.R;
            R[i] = static_cast<int16_t>(R[i] % n + 1);
            std::vector<float> X(n + 1), Y(n + 1);
            auto RX = X, RY = Y;
            FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), R.data(), 1, D.data(), 0);
            ref::FFT32(n, t.C.data(), t.S.data(), RX.data(), RY.data(), R.data(), 1, D.data(), 0);
            ASSERT_TRUE(SameBits(X, RX));
            ASSERT_TRUE(SameBits(Y, RY));
        }
    }
}

TEST(FFTP32, AllZeroGivesFloor) {
    for (int n : {2, 8, 1024}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        std::vector<float> X(n + 1, 0.0f), Y(n + 1, 0.0f);
        EXPECT_EQ(FFTP32(n, X.data(), Y.data()), n / 2);
        for (int i = 0; i <= n / 2; ++i) {
            ASSERT_EQ(X[i], 0.0003f) << "i = " << i;
        }
        for (int i = n / 2 + 1; i <= n; ++i) {
            ASSERT_EQ(X[i], 0.0f) << "i = " << i;
        }
        for (float y : Y) {
            ASSERT_EQ(y, 0.0f);
        }
    }
}

// Magnitudes around the floor, exact squares and extreme values, compared
// with the reference bit for bit; Y and the upper half of X stay as they were.
TEST(FFTP32, MagnitudesMatchReference) {
    const float floor = 0.0003f;
    const float below = std::nextafter(floor, 0.0f);
    const float above = std::nextafter(floor, 1.0f);
    const std::vector<float> xs = {3.0f,  0.0f,   floor,  below, above,  -floor, 1e-20f, 2e-4f,
                                   3e38f, -3e38f, 1e-40f, 0.5f,  -0.25f, 4.0f,   1e10f,  7.0f};
    const std::vector<float> ys = {4.0f,  0.0f, 0.0f, 0.0f,  0.0f,   0.0f, 1e-20f, 2.3e-4f,
                                   3e38f, 0.0f, 0.0f, -0.5f, 0.125f, 0.0f, 1e10f,  -24.0f};
    const int n = 32; // X[0 .. 16] are converted
    std::vector<float> X(n + 1, -1.0f), Y(n + 1, -2.0f);
    std::copy(xs.begin(), xs.end(), X.begin());
    std::copy(ys.begin(), ys.end(), Y.begin());
    for (int len : {n, 8, 2}) {
        SCOPED_TRACE("n = " + std::to_string(len));
        auto LX = X, RX = X;
        const auto Y0 = Y;
        EXPECT_EQ(FFTP32(len, LX.data(), Y.data()), len / 2);
        ref::FFTP32(len, RX.data(), Y.data());
        EXPECT_TRUE(SameBits(LX, RX));
        EXPECT_TRUE(SameBits(Y, Y0));
    }
    auto LX = X;
    // A NaN is not less than the floor: it stays (vector and scalar parts).
    LX[6] = LX[16] = std::numeric_limits<float>::quiet_NaN();
    FFTP32(n, LX.data(), Y.data());
    EXPECT_TRUE(std::isnan(LX[6]));
    EXPECT_TRUE(std::isnan(LX[16]));
    EXPECT_EQ(LX[0], 5.0f);
    EXPECT_EQ(LX[2], floor);
    EXPECT_EQ(LX[3], floor);
    EXPECT_EQ(LX[4], above);
    EXPECT_EQ(LX[5], floor);
    EXPECT_EQ(LX[15], 25.0f);
    EXPECT_EQ(LX[n / 2 + 1], -1.0f);
}

TEST(FFTP32, ElementZeroKeepsFiveThousandOverN) {
    const int n = 1024;
    Tables t(n);
    const auto D = Plain(n, 4);
    std::vector<float> X(n + 1), Y(n + 1);
    FFT32(n, t.C.data(), t.S.data(), X.data(), Y.data(), t.R.data(), 1, D.data(), 0);
    FFTP32(n, X.data(), Y.data());
    EXPECT_EQ(X[0], 4.0f);
}

} // namespace
