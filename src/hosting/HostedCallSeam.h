#pragma once

/** Tests: two calls made on the audio thread right before and right after the hosted instance's
    own processBlock. The framework's VST3 adapter allocates and takes locks inside that call, on
    the hosted plug-in's behalf; a test that holds the host's own code to "no allocation, no
    waiting" counts what happens between the two and takes it out. None is set outside tests.
*/
namespace HostedCallSeam
{
using Call = void (*)() noexcept;

/** Sets both calls for every host of the process; nullptr removes them. Set them before the
    audio thread starts and remove them after it ends. */
void setForTests (Call enteringInstance, Call leftInstance) noexcept;
} // namespace HostedCallSeam
