// The Space bar: it starts and stops playback from the roll, with a one-bar count-in when one is
// wanted, or hands the key to the host window when Space drives the host's transport. In the
// Stamp tool it first auditions the chord that would be placed: Shift+Space sounds it at once, a
// held Space after a moment (the roll's tick tells a hold from a tap). The toolbar's play button
// shares the start beat and the count-in (PianoRollEditorPlayRequest.cpp) without the host
// forwarding.

#include "roll/view/PianoRollEditor.h"

#include "platform/SpaceKeyForwarder.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
constexpr int kArpeggioTickMs = 16;
} // namespace

bool PianoRollEditor::keyAuditionsStampChord (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey || tools.currentTool != RollToolState::stampTool || processor == nullptr)
        return false;

    auto& st = stamp;

    if (key.getModifiers().isShiftDown())
    {
        // A Shift+Space held down repeats: the audition already sounds.
        if (! st.stampAuditionOn)
            startStampShiftAudition();

        repaintRoll();
        return true;
    }

    // Auto-repeat of a held Space, and a second press too close to the first, count once.
    const auto now = clocks.getWallClockMs();

    if (st.stampAuditionOn || st.stampHoldPending
        || now - stamp.stampLastSpace < RollStampPreviewState::kSpaceRepeatMs)
        return true;

    stamp.stampLastSpace = now;

    if (! st.stampFollow && st.stampPreviewNotes.empty() && st.stampArpSounding.note < 0 && st.stampBassSounding.note < 0)
    {
        // The chord under the mouse sounds when the transport this press starts passes it; the
        // tick turns the press into the chord audition if Space is still down after a moment.
        st.stampFollow = true;
        st.stampHoldPending = true;
        st.stampHoldStart = now;
        startTick();
    }
    else
    {
        silenceStampAudition();
        st.stampFollow = false;
        st.stampFollowActive = false;
        st.stampHoldPending = false;
    }

    // Space in the Stamp tool also starts or stops playback.
    return false;
}

void PianoRollEditor::startStampShiftAudition()
{
    auto& st = stamp;

    // Whatever a hover or a transport pass left sounding stops before the chord starts.
    silenceStampAudition();
    st.stampHoldPending = false;

    // The row under the pointer's last place in the grid, else under the pointer now, else the
    // grid's middle row.
    const auto grid = getGridArea();
    float y = st.stampMouseY;

    if (y < grid.getY())
    {
        const auto mouse = getMousePositionInRoll();
        y = mouse.has_value() && grid.contains (*mouse) ? mouse->y : grid.getCentreY();
    }

    soundStampChordAt (juce::jlimit (0, 127, yToPitch (y)));
    startTick (st.stampArpRunning ? kArpeggioTickMs : kTickIntervalMs);
}

//==================================================================================================
bool PianoRollEditor::keyPressesSpace (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    const bool hostPlaying = processor != nullptr && processor->transport.hostPlaying.load();

    if (playbackEnabled != nullptr && ! playbackEnabled->load())
    {
        showOutputDisabledBanner();
    }
    else if (processor != nullptr && processor->transport.transportPlaying.load())
    {
        if (callbacks.onPlayRequest)
            callbacks.onPlayRequest (0.0);
    }
    else if (tick.countInActive)
    {
        cancelCountIn();
    }
    else
    {
        const double start = getPlayStartBeat();

        if (isCountInWanted())
        {
            // A count-in into a playing host would click against its music.
            if (! tools.spaceBarDAW && hostPlaying)
                showPauseDawBanner();
            else
                beginCountIn (start, tools.spaceBarDAW);
        }
        else if (tools.spaceBarDAW)
        {
            getSpaceKeyForwarder().forwardSpaceToTopLevel (*this);
        }
        else if (hostPlaying)
        {
            showPauseDawBanner();
        }
        else if (callbacks.onPlayRequest)
        {
            callbacks.onPlayRequest (start);
        }
    }

    return true;
}
