#include "voice/takes/NoteMuteRule.h"

#include "voice/panel/mouse/PanelMouseMaths.h"

namespace NoteMuteRule
{
bool notesMuted (const Inputs& in) noexcept
{
    const bool monitorMutes = PanelMouseMaths::monitorMatrix (in.monNotes, false, false, in.voiceInputOn, false,
                                                              in.keyListening)
                                  .notes;

    // The standalone sounds its own sketch through the same synth: played back without the
    // preview, the live voice would sing over it. A take keeps the preview, the singer's guide.
    const bool playbackMutes = in.standalone && in.ownTransportPlaying && ! in.previewPlayback && ! in.wavTakeRecording;

    return monitorMutes || playbackMutes;
}
} // namespace NoteMuteRule
