// SPDX-License-Identifier: GPL-3.0-or-later
/* The exported entry points. Each one forwards to its implementation so that
 * the exported surface stays a thin, fixed table of C names. */
#define VELPORT_BUILDING 1
#include "velport.h"

#include "port_io.h"

VELPORT_API uint32_t InpB(uint32_t port) {
    return vp_inpb(port);
}

VELPORT_API uint32_t InpW(uint32_t port) {
    return vp_inpw(port);
}

VELPORT_API uint32_t InpD(uint32_t port) {
    return vp_inpd(port);
}

VELPORT_API uint32_t OutB(uint32_t port, uint32_t value) {
    return vp_outb(port, value);
}

VELPORT_API uint32_t OutW(uint32_t port, uint32_t value) {
    return vp_outw(port, value);
}

VELPORT_API uint32_t OutD(uint32_t port, uint32_t value) {
    return vp_outd(port, value);
}
