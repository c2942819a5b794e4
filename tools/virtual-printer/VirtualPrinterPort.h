// SPDX-License-Identifier: GPL-3.0-or-later
/* Control side of the emulated parallel port library (InpB/OutB are its
 * port side). Tests and tools use these to set faults and inspect memory. */
#ifndef VIRTUAL_PRINTER_PORT_H
#define VIRTUAL_PRINTER_PORT_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    VPRINTER_BUSY = 1,       /* BUSY stuck active; no byte is taken */
    VPRINTER_PAPER_END = 2,  /* PE active, nFault active */
    VPRINTER_FAULT = 4,      /* nFault active */
    VPRINTER_OFF_LINE = 8,   /* SELECT inactive, BUSY and nFault active; no byte is taken */
    VPRINTER_ACK_STUCK = 16, /* nAck held low */
    VPRINTER_SILENT = 32     /* never answers: no nibble mode, no read answers */
};

int32_t InpB(int32_t port);
int32_t OutB(int32_t port, int32_t value);

/* Back to a fresh printer: empty memory, no faults, the default delays (BUSY
 * for 2 status reads and an nAck pulse of 1 after each byte), XFlag low and
 * the default clear block. */
void vprinter_reset(void);
void vprinter_set_base(int32_t base);
void vprinter_set_faults(int32_t faults);
/* Status reads that BUSY stays active and then nAck stays low after each
 * byte (0: too short for the host to see), and that each nibble-mode answer
 * is delayed. */
void vprinter_set_delays(int32_t busyReads, int32_t ackReads, int32_t reverseReads);
/* SELECT (XFlag) in answer to the nibble-mode request: 0 as IEEE 1284 has
 * it (the default), 1 as some older printers answer. */
void vprinter_set_xflag(int32_t high);
/* The block ESC Z must carry (20 bytes); returns 0 for another length. */
int32_t vprinter_set_clear_block(const uint8_t* block, int32_t len);
int32_t vprinter_nv_read(uint32_t address, uint8_t* out, int32_t len);
int32_t vprinter_nv_write(uint32_t address, const uint8_t* in, int32_t len);
/* Queues answer bytes up to the printer's limit; returns how many it took. */
int32_t vprinter_queue_answer(const uint8_t* bytes, int32_t len);
int32_t vprinter_answer_left(void);
int64_t vprinter_bytes_received(void);
int64_t vprinter_port_calls(void);
int64_t vprinter_status_reads(void);
/* Strobes while busy or off line: bytes a real printer would not take. */
int64_t vprinter_refused_strobes(void);
/* Answers to read commands come `delayMs` of real time after the command's
 * last byte; with `pauseAfter` > 0 an answer stops for `pauseMs` after that
 * many bytes, as a printer behind an adapter may. All 0: at once, whole. */
void vprinter_set_answer_timing(int32_t delayMs, int32_t pauseAfter, int32_t pauseMs);
/* 0: answers in full, 1: 5Fh 00h only, 2: without the closing 00h. */
void vprinter_set_answering(int32_t mode);
/* Bytes taken, write, read and clear commands, refused clears, commands of
 * the old pair, NV writes lost outside the memory, answer bytes dropped; the
 * first `count` of these. */
void vprinter_counts(int64_t* out, int32_t count);
int64_t vprinter_stray_calls(void);
int32_t vprinter_control(void);
int32_t vprinter_in_compat_mode(void);

#ifdef __cplusplus
}
#endif
#endif
