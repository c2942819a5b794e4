// SPDX-License-Identifier: GPL-3.0-or-later
/* Internal layering of the port exports: each export jumps to a wrapper that
 * takes the raw 32-bit arguments and applies widths and masking; the wrapper
 * calls a leaf that executes exactly one in/out instruction. The wrappers are
 * kept apart from the leaves so they can be exercised against recording
 * leaves on machines where port instructions fault. */
#ifndef VELPORT_PORT_IO_H
#define VELPORT_PORT_IO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Wrappers (port_wrap.c). */
uint32_t vp_inpb(uint32_t port);
uint32_t vp_inpw(uint32_t port);
uint32_t vp_inpd(uint32_t port);
uint32_t vp_outb(uint32_t port, uint32_t value);
uint32_t vp_outw(uint32_t port, uint32_t value);
uint32_t vp_outd(uint32_t port, uint32_t value);

/* Leaves (port_leaf.c): port in DX, data in the accumulator. The out leaves
 * return the value they wrote. */
uint8_t vp_leaf_inb(uint16_t port);
uint16_t vp_leaf_inw(uint16_t port);
uint32_t vp_leaf_ind(uint16_t port);
uint8_t vp_leaf_outb(uint16_t port, uint8_t value);
uint16_t vp_leaf_outw(uint16_t port, uint16_t value);
uint32_t vp_leaf_outd(uint16_t port, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif
