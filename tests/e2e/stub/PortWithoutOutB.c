// SPDX-License-Identifier: GPL-3.0-or-later
/* A port library with the read export only. */
#include <stdint.h>

int32_t InpB(int32_t port) {
    (void)port;
    return 0xDF;
}
