// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_io.h"

/* The x86 port space is 16 bits wide: callers may pass a 16-bit port in a
 * 32-bit slot whose upper half is undefined. */
static uint16_t port_of(uint32_t slot) {
    return (uint16_t)(slot & 0xFFFFu);
}

uint32_t vp_inpb(uint32_t port) {
    return (uint32_t)vp_leaf_inb(port_of(port)) & 0xFFu;
}

uint32_t vp_inpw(uint32_t port) {
    return (uint32_t)vp_leaf_inw(port_of(port)) & 0xFFFFu;
}

uint32_t vp_inpd(uint32_t port) {
    return vp_leaf_ind(port_of(port));
}

uint32_t vp_outb(uint32_t port, uint32_t value) {
    /* The value slot carries a 16-bit integer; only its low byte goes out. */
    const uint32_t word = value & 0xFFFFu;
    return (uint32_t)vp_leaf_outb(port_of(port), (uint8_t)(word & 0xFFu)) & 0xFFu;
}

uint32_t vp_outw(uint32_t port, uint32_t value) {
    return (uint32_t)vp_leaf_outw(port_of(port), (uint16_t)(value & 0xFFFFu)) & 0xFFFFu;
}

uint32_t vp_outd(uint32_t port, uint32_t value) {
    return vp_leaf_outd(port_of(port), value);
}
