// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT exports' outputs, frozen: for each length, window type and direction
// a hash of the exact bits written, and the first spectral line's bits. Any
// change to the arithmetic, however small, shows up here by case name.
#include "velport/velport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Frozen {
    const char* name;   // "fft n=<n> w=<window> inv=<0|1>" or "tables n=<n>"
    uint64_t outputs;   // FNV-1a over the bits of X[0..n], Y[0..n] (or C, S, R)
    uint64_t magnitude; // FNV-1a over X[0..n] after FFTP32 (0 for tables)
    uint32_t line0x;    // bits of X[1] after FFT32 (C[2] for tables)
    uint32_t line0y;    // bits of Y[1] after FFT32 (S[2] for tables)
};

const Frozen kFrozen[] = {
#include "fft_fixture.inc"
};

uint64_t Fnv(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return h;
}

constexpr uint64_t kFnvStart = 0xcbf29ce484222325ull;

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A generator that is the same everywhere (the standard distributions are
// not): values in [-1, 1) with signed zeros, subnormals and large magnitudes
// mixed in.
struct Source {
    explicit Source(uint32_t seed) : state(seed) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        ++count;
        static const float odd[] = {0.0f, -0.0f, 1e-40f, -3e-39f, 1e-30f, 12345.0f, -1e20f};
        if (count % 17 == 9) {
            return odd[(count / 17) % (sizeof odd / sizeof odd[0])];
        }
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
    uint32_t state;
    uint32_t count = 0;
};

std::vector<Frozen> Compute() {
    std::vector<Frozen> out;
    static std::vector<std::string> names;
    names.clear();
    names.reserve(256);
    for (int n = 2; n <= 16384; n *= 2) {
        std::vector<float> C(n + 1), S(n + 1);
        std::vector<int16_t> R(n + 1);
        FFTK32(n, C.data(), S.data(), R.data());
        uint64_t h = Fnv(kFnvStart, C.data(), C.size() * sizeof(float));
        h = Fnv(h, S.data(), S.size() * sizeof(float));
        h = Fnv(h, R.data(), R.size() * sizeof(int16_t));
        names.push_back("tables n=" + std::to_string(n));
        out.push_back({nullptr, h, 0, Bits(C[2]), Bits(S[2])});
        for (int window : {1, 2, 3, 0}) {
            for (int inverse : {0, 1}) {
                Source src(static_cast<uint32_t>(n * 8 + window * 2 + inverse));
                std::vector<float> D(n + 1), X(n + 1), Y(n + 1);
                for (float& d : D) {
                    d = src.Next();
                }
                // The caller's own complex data for the other window types.
                for (int i = 0; i <= n; ++i) {
                    X[i] = src.Next();
                    Y[i] = src.Next();
                }
                FFT32(n, C.data(), S.data(), X.data(), Y.data(), R.data(), window, D.data(),
                      inverse);
                uint64_t fft = Fnv(kFnvStart, X.data(), X.size() * sizeof(float));
                fft = Fnv(fft, Y.data(), Y.size() * sizeof(float));
                const uint32_t x1 = Bits(X[1]), y1 = Bits(Y[1]);
                FFTP32(n, X.data(), Y.data());
                const uint64_t mag = Fnv(kFnvStart, X.data(), X.size() * sizeof(float));
                names.push_back("fft n=" + std::to_string(n) + " w=" + std::to_string(window) +
                                " inv=" + std::to_string(inverse));
                out.push_back({nullptr, fft, mag, x1, y1});
            }
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].name = names[i].c_str();
    }
    return out;
}

std::string Line(const Frozen& f) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"%s\", 0x%016llxull, 0x%016llxull, 0x%08xu, 0x%08xu},",
                  f.name, static_cast<unsigned long long>(f.outputs),
                  static_cast<unsigned long long>(f.magnitude), f.line0x, f.line0y);
    return buf;
}

TEST(FFTFixture, OutputsBitIdenticalToFrozenOnes) {
    const std::vector<Frozen> now = Compute();
    ASSERT_EQ(now.size(), std::size(kFrozen));
    for (size_t i = 0; i < now.size(); ++i) {
        const Frozen& want = kFrozen[i];
        const Frozen& got = now[i];
        ASSERT_STREQ(got.name, want.name);
        EXPECT_TRUE(got.outputs == want.outputs && got.magnitude == want.magnitude &&
                    got.line0x == want.line0x && got.line0y == want.line0y)
            << "case " << want.name << " differs\n  frozen " << Line(want) << "\n  now    "
            << Line(got);
    }
}

} // namespace
