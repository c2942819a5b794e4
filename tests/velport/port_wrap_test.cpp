// SPDX-License-Identifier: GPL-3.0-or-later
// The port wrappers, built here against recording leaves instead of the real
// in/out leaves: widths, masking and zero-extension are checked without port
// permission. The recording leaves are written in assembly so that they can
// hand back results with junk above the leaf's width, as a register may.
#include "velport/port_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" {
uint32_t g_leafKind;   // which leaf ran: 1..3 in b/w/d, 4..6 out b/w/d
uint32_t g_leafPort;   // DX as the leaf saw it
uint32_t g_leafValue;  // value of its width that an out leaf would write
uint32_t g_leafResult; // full accumulator an in leaf leaves behind
uint32_t g_leafJunk;   // accumulator bits above an out leaf's width
}

asm(R"(
    .pushsection .text
    .globl vp_leaf_inb, vp_leaf_inw, vp_leaf_ind, vp_leaf_outb, vp_leaf_outw, vp_leaf_outd

vp_leaf_inb:
    movl $1, g_leafKind(%rip)
    movzwl %di, %edi
    movl %edi, g_leafPort(%rip)
    movl g_leafResult(%rip), %eax
    ret

vp_leaf_inw:
    movl $2, g_leafKind(%rip)
    movzwl %di, %edi
    movl %edi, g_leafPort(%rip)
    movl g_leafResult(%rip), %eax
    ret

vp_leaf_ind:
    movl $3, g_leafKind(%rip)
    movzwl %di, %edi
    movl %edi, g_leafPort(%rip)
    movl g_leafResult(%rip), %eax
    ret

vp_leaf_outb:
    movl $4, g_leafKind(%rip)
    movzwl %di, %edi
    movl %edi, g_leafPort(%rip)
    movzbl %sil, %eax
    movl %eax, g_leafValue(%rip)
    movl g_leafJunk(%rip), %eax
    movb %sil, %al
    ret

vp_leaf_outw:
    movl $5, g_leafKind(%rip)
    movzwl %di, %edi
    movl %edi, g_leafPort(%rip)
    movzwl %si, %eax
    movl %eax, g_leafValue(%rip)
    movl g_leafJunk(%rip), %eax
    movw %si, %ax
    ret

vp_leaf_outd:
    movl $6, g_leafKind(%rip)
    movzwl %di, %edi
    movl %edi, g_leafPort(%rip)
    movl %esi, g_leafValue(%rip)
    movl %esi, %eax
    ret
    .popsection
)");

namespace {

constexpr uint32_t kUntouched = 0x5EA5EA5Eu;

struct Case {
    const char* what;
    uint32_t (*call)(uint32_t port, uint32_t value);
    uint32_t port, value, leafResult;
    uint32_t wantKind, wantPort, wantValue, wantResult;
};

const Case kCases[] = {
    {"InpB all lines high", [](uint32_t p, uint32_t) { return vp_inpb(p); }, 0x379, 0, 0xFFFFFFFFu,
     1, 0x379, kUntouched, 0xFF},
    {"InpB port high half ignored", [](uint32_t p, uint32_t) { return vp_inpb(p); }, 0xDEAD0379u, 0,
     0x12345680u, 1, 0x379, kUntouched, 0x80},
    {"InpW", [](uint32_t p, uint32_t) { return vp_inpw(p); }, 0xFFFF0378u, 0, 0xCAFEBABEu, 2, 0x378,
     kUntouched, 0xBABE},
    {"InpD", [](uint32_t p, uint32_t) { return vp_inpd(p); }, 0x0001FFFEu, 0, 0xCAFEBABEu, 3,
     0xFFFE, kUntouched, 0xCAFEBABEu},
    {"OutB value above bit 7", [](uint32_t p, uint32_t v) { return vp_outb(p, v); }, 0x37A, 0x1CC,
     0, 4, 0x37A, 0xCC, 0xCC},
    {"OutB port and value high halves", [](uint32_t p, uint32_t v) { return vp_outb(p, v); },
     0xABCD037Au, 0xFFFF0080u, 0, 4, 0x37A, 0x80, 0x80},
    {"OutW wider value", [](uint32_t p, uint32_t v) { return vp_outw(p, v); }, 0x00100378u,
     0x12345678u, 0, 5, 0x378, 0x5678, 0x5678},
    {"OutD all bits", [](uint32_t p, uint32_t v) { return vp_outd(p, v); }, 0xFFFF0379u,
     0xDEADBEEFu, 0, 6, 0x379, 0xDEADBEEFu, 0xDEADBEEFu},
};

TEST(PortWrapper, WidthsMaskingAndZeroExtension) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_leafKind = 0;
        g_leafPort = kUntouched;
        g_leafValue = kUntouched;
        g_leafResult = c.leafResult;
        g_leafJunk = 0xA5A5A5A5u;
        EXPECT_EQ(c.call(c.port, c.value), c.wantResult);
        EXPECT_EQ(g_leafKind, c.wantKind);
        EXPECT_EQ(g_leafPort, c.wantPort);
        EXPECT_EQ(g_leafValue, c.wantValue);
    }
}

} // namespace
