/*
 * Arms a timer, due one interval after the host's present time.
 */
#include "app/Host.h"

namespace quillet {

void Timer::Start(Host& host, int interval) {
    intervalMs = interval;
    enabled = true;
    dueMs = host.NowMs() + interval;
}

} // namespace quillet
