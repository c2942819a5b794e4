// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_io.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "port access needs x86 in/out instructions"
#endif

/* One instruction each, port always in DX. The "memory" clobber keeps the
 * compiler from moving buffer accesses across a port access. */

uint8_t vp_leaf_inb(uint16_t port) {
    uint32_t acc = 0; /* cleared first: the byte read comes back zero-extended */
    __asm__ __volatile__("inb %w1, %b0" : "+a"(acc) : "d"(port) : "memory");
    return (uint8_t)acc;
}

uint16_t vp_leaf_inw(uint16_t port) {
    uint16_t acc;
    __asm__ __volatile__("inw %w1, %w0" : "=a"(acc) : "d"(port) : "memory");
    return acc;
}

uint32_t vp_leaf_ind(uint16_t port) {
    uint32_t acc;
    __asm__ __volatile__("inl %w1, %0" : "=a"(acc) : "d"(port) : "memory");
    return acc;
}

uint8_t vp_leaf_outb(uint16_t port, uint8_t value) {
    uint32_t acc = 0; /* cleared before the byte is loaded, as for the read */
    acc |= value;
    __asm__ __volatile__("outb %b0, %w1" : : "a"(acc), "d"(port) : "memory");
    return (uint8_t)acc;
}

uint16_t vp_leaf_outw(uint16_t port, uint16_t value) {
    __asm__ __volatile__("outw %w0, %w1" : : "a"(value), "d"(port) : "memory");
    return value;
}

uint32_t vp_leaf_outd(uint16_t port, uint32_t value) {
    __asm__ __volatile__("outl %0, %w1" : : "a"(value), "d"(port) : "memory");
    return value;
}
