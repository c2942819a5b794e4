#pragma once
// The parameter block that follows ESC Z in the NV user memory clear command.
// The printer checks it before it erases anything, so it is sent exactly as
// stored here, whichever command variant is in use.
#include <array>
#include <cstdint>

namespace quillet {

inline constexpr std::array<uint8_t, 2> kNvClearCommand{0x1B, 0x5A};

inline constexpr std::array<uint8_t, 20> kNvClearParameter{0x4E, 0x56, 0x55, 0x53, 0x45, 0x52, 0x2D,
                                                           0x43, 0x4C, 0x45, 0x41, 0x52, 0x00, 0x01,
                                                           0x00, 0x00, 0xA5, 0x5A, 0xC3, 0x3C};

} // namespace quillet
