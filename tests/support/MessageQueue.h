#pragma once

namespace nvtest
{
/** Delivers every message already posted to the message thread (callAsync and the like) and
    returns how many rounds it took; the tests run headless with no dispatch loop of their own. */
int dispatchPendingMessages();
} // namespace nvtest
