// Compiled only while link/Common.h is missing; see InterfaceStandIn.h.
#if !__has_include("link/Common.h")
#include "app/InterfaceStandIn.h"

#include "app/Program.h"

#include <cstdio>
#include <string>

namespace quillet {

void ApplyInterfaceConfig(Program& p, Host&) {
    char buf[96];
    if (p.Interface == 0) {
        p.Main.LblInterface.text = "Parallel I/F";
        // The mask leaves one hex digit, so port 1 gives "LPT1:". The leading line break keeps the
        // first caption line blank.
        std::snprintf(buf, sizeof buf, "\r\nLPT%X:%s", static_cast<unsigned>(p.LPTPort & 0xF),
                      p.LPTBidirection ? "  (Nibble)" : "");
    } else {
        static const char* parity[] = {"Non", "Odd", "Even"};
        static const char* flow[] = {"DTR/DSR", "Xon/Xoff"};
        // COMBaud counts hundreds: 96 prints as "9600bps". A parity outside 0..2 falls back to
        // "Non" and a flow value other than 1 to "DTR/DSR", so neither table is read past its end.
        std::snprintf(buf, sizeof buf, "COM%X:   %d00bps\r\n%s-parity   8bits\r\n1Stopbit  %s",
                      static_cast<unsigned>(p.COMPort & 0xF), p.COMBaud,
                      parity[p.COMParity >= 0 && p.COMParity <= 2 ? p.COMParity : 0],
                      flow[p.COMComm == 1 ? 1 : 0]);
        p.Main.LblInterface.text = "Serial I/F";
    }
    p.Main.LblInterfaceDetail.text = buf;
}

} // namespace quillet
#endif
