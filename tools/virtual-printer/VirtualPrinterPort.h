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
    VPRINTER_PAPER_END = 2,  /* PE active */
    VPRINTER_FAULT = 4,      /* nFault active */
    VPRINTER_OFF_LINE = 8,   /* SELECT inactive; no byte is taken */
    VPRINTER_ACK_STUCK = 16, /* nAck held low */
    VPRINTER_SILENT = 32     /* never answers: no nibble mode, no read answers */
};

int32_t InpB(int32_t port);
int32_t OutB(int32_t port, int32_t value);

void vprinter_reset(void);
void vprinter_set_base(int32_t base);
void vprinter_set_faults(int32_t faults);
/* Status reads that BUSY stays active and then nAck stays low after each
 * byte, and that each nibble-mode answer is delayed. */
void vprinter_set_delays(int32_t busyReads, int32_t ackReads, int32_t reverseReads);
int32_t vprinter_nv_read(uint32_t address, uint8_t* out, int32_t len);
int32_t vprinter_nv_write(uint32_t address, const uint8_t* in, int32_t len);
void vprinter_queue_answer(const uint8_t* bytes, int32_t len);
int32_t vprinter_answer_left(void);
int64_t vprinter_bytes_received(void);
int64_t vprinter_port_calls(void);
int64_t vprinter_stray_calls(void);
int32_t vprinter_control(void);
int32_t vprinter_in_compat_mode(void);

#ifdef __cplusplus
}
#endif
#endif
