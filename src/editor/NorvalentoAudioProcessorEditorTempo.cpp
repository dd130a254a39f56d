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

/** What a stretch scales outside the note store: the trigger cues and the loop end. */
struct StretchedTiming
{
    std::vector<TriggerCue> cues;
    double loopEndBeat = -1.0;

    static StretchedTiming capture (const NorvalentoAudioProcessor& p)
    {
        return { p.triggerCues, p.loopEndBeat };
    }

    /** Into the processor and, when a window shows the sketch, into its roll, whose copy of the
        loop end the window's tick writes back to the processor: the processor's open window, else
        the one that stretched while it is still open. */
    void restore (NorvalentoAudioProcessor& p, NorvalentoAudioProcessorEditor* stretchingEditor) const
    {
        p.triggerCues = cues;
        p.loopEndBeat = loopEndBeat;
        p.commitTriggerChanges();

        auto* editor = dynamic_cast<NorvalentoAudioProcessorEditor*> (p.getActiveEditor());

        if (editor == nullptr)
            editor = stretchingEditor;

        if (editor != nullptr)
        {
            editor->roll.timeline.manualLoopEndBeat = loopEndBeat;
            editor->roll.repaintRoll();
        }
    }
};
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
    roll.closeCardOnEscape (*roll.stretchFromField);
    roll.closeCardOnEscape (*roll.stretchToField);
    roll.repaintRoll();
}

void NorvalentoAudioProcessorEditor::stretchMidiToBpm (double fromBpm, double toBpm, bool setTempo)
{
    if (! (fromBpm > 0.0 && toBpm > 0.0))
        return;

    // The factor is the ratio of the typed tempos, whatever the tempo is then set to.
    const double ratio = toBpm / fromBpm;

    if (std::abs (ratio - 1.0) < kEqualTempoRatio)
        return;

    const auto before = StretchedTiming::capture (processor);
    auto after = before;

    // Trigger cues and the loop end follow the notes.
    for (auto& cue : after.cues)
    {
        cue.beat = scaledBeat (cue.beat, ratio);

        if (cue.endBeat > 0.0)
            cue.endBeat = scaledBeat (cue.endBeat, ratio);

        if (cue.loopBack >= 0.0)
            cue.loopBack = scaledBeat (cue.loopBack, ratio);

        if (cue.loopDur > 0.0)
            cue.loopDur *= ratio;
    }

    if (after.loopEndBeat > 0.0)
        after.loopEndBeat = scaledBeat (after.loopEndBeat, ratio);

    // One undo step for notes, lanes, cues and the loop end: the store puts its own part back and
    // calls this for the rest. It reaches the roll through the processor, since the window that
    // stretched may be closed by the time the step is undone.
    auto& store = processor.noteStore;
    store.pushUndo ([&owner = processor, window = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this),
                     before, after] (bool undone) { (undone ? before : after).restore (owner, window.getComponent()); });
    store.scaleTime (0.0, ratio);
    after.restore (processor, this);

    if (setTempo)
    {
        if (isStandalone())
        {
            // The tempo display's own range: a stretch never sets a tempo it could not show.
            const double tempo = std::clamp (toBpm, BpmDisplay::kMinBpm, BpmDisplay::kMaxBpm);
            processor.tempoBpm.exchange (tempo);
            bpmDisplay.dawLinked = false;
            bpmDisplay.ownBpm = tempo;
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
