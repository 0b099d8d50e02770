#include "base/precisio.h"

namespace morvask::base {

void fixarfpu() {
#if MORVASK_EXT_NATIU
    // 0x037F: exception masks 0x3F, reserved bit 6, precision control 11
    // (64-bit significand), rounding control 00 (to nearest).
    unsigned short cw = 0x037F;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw));
#endif
}

}  // namespace morvask::base
