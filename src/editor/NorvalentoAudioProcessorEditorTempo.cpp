// The metronome's volume popup and the tempo display's MIDI stretch.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/settings/NumberEntryField.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kStretchNoticeMs = 4000;
constexpr double kEqualTempoRatio = 1.0e-9;

/** A beat scaled about 0, never below 0. */
double scaledBeat (double beat, double ratio) noexcept
{
    return std::max (0.0, beat * ratio);
}
} // namespace

//==================================================================================================
std::unique_ptr<MetronomeVolumePopup> NorvalentoAudioProcessorEditor::makeMetronomePopup()
{
    auto popup = std::make_unique<MetronomeVolumePopup>();
    popup->sound = processor.metroSound.load();
    // A louder value from a document stays in the processor until the user moves the volume.
    popup->volume = std::clamp (processor.metroVol.load(), 0.0f, 2.0f);
    const auto size = MetronomeVolumePopup::sizeFor (VoiceStyle::uiScale());
    popup->setSize (size.x, size.y);
    popup->onVolumeChange = [this] (float volume) { processor.metroVol.exchange (volume); };
    popup->onSoundChange = [this] (int sound) { processor.metroSound.exchange (sound); };
    return popup;
}

void NorvalentoAudioProcessorEditor::showMetronomePopup()
{
    auto& box = juce::CallOutBox::launchAsynchronously (makeMetronomePopup(), metronomeButton.getBounds(), this);

    if (callOutLookAndFeel == nullptr)
        callOutLookAndFeel = std::make_unique<GlassCallOutLookAndFeel>();

    if (&box.getLookAndFeel() != callOutLookAndFeel.get())
        box.setLookAndFeel (callOutLookAndFeel.get());

    metronomeCallOut = &box;
}

void NorvalentoAudioProcessorEditor::closeToolbarCallOuts()
{
    // The box would outlive the look it is drawn with.
    if (auto* box = metronomeCallOut.getComponent())
    {
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::openStretchMidiPanel()
{
    if (! roll.isVisible())
        showPage (0);

    roll.onStretchMidiApply = [this] (double fromBpm, double toBpm, bool setTempo)
    {
        stretchMidiToBpm (fromBpm, toBpm, setTempo);
    };
    roll.panels.stretchPanelOpen = true;

    const double tempo = processor.tempoBpm.load();
    showNumberEntryField (roll, roll.stretchFromField, "from", tempo);
    showNumberEntryField (roll, roll.stretchToField, "to", tempo);
    roll.repaintRoll();
}

void NorvalentoAudioProcessorEditor::stretchMidiToBpm (double fromBpm, double toBpm, bool setTempo)
{
    if (! (fromBpm > 0.0 && toBpm > 0.0))
        return;

    const double ratio = toBpm / fromBpm;

    if (std::abs (ratio - 1.0) < kEqualTempoRatio)
        return;

    // Notes and lanes: one undo step. Curves keep their shape, their times being the note's own.
    auto& store = processor.noteStore;
    store.pushUndo();
    store.scaleTime (0.0, ratio);

    // Trigger cues and the loop end follow the notes, outside the undo.
    for (auto& cue : processor.triggerCues)
    {
        cue.beat = scaledBeat (cue.beat, ratio);

        if (cue.endBeat > 0.0)
            cue.endBeat = scaledBeat (cue.endBeat, ratio);

        if (cue.loopBack >= 0.0)
            cue.loopBack = scaledBeat (cue.loopBack, ratio);

        if (cue.loopDur > 0.0)
            cue.loopDur *= ratio;
    }

    if (processor.loopEndBeat > 0.0)
        processor.loopEndBeat = scaledBeat (processor.loopEndBeat, ratio);

    processor.commitTriggerChanges();

    auto& rollLoopEnd = roll.timeline.manualLoopEndBeat;

    if (rollLoopEnd > 0.0)
        rollLoopEnd = scaledBeat (rollLoopEnd, ratio);

    if (setTempo)
    {
        if (isStandalone())
        {
            processor.tempoBpm.exchange (toBpm);
            bpmDisplay.dawLinked = false;
            bpmDisplay.ownBpm = toBpm;
            bpmDisplay.repaint();
        }
        else
        {
            // In a plug-in the host owns the tempo: the user is asked to set it there.
            roll.showBanner ("MIDI stretched - now set your DAW tempo to " + juce::String (toBpm, 2), {});
        }
    }

    roll.repaintRoll();
    resized();
    roll.showStatusMessage ("Stretched " + juce::String (fromBpm, 1) + " -> " + juce::String (toBpm, 1) + " BPM",
                            kStretchNoticeMs);
}
