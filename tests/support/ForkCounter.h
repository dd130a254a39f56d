#pragma once

namespace nvtest
{
/** Child processes this process has forked since the counter was first asked, in any thread and
    any loaded library (counted by a fork handler, so only forks that copy the process: the ones
    whose copied pages the audio thread then pays for). The first call starts the count. */
int forksSoFar();
} // namespace nvtest
