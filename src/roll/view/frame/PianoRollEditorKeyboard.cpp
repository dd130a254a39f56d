// The keyboard column: one key per visible row, the scale highlight, the rows that sound now
// (auditions, notes under the play head, the stamp chord preview, held MIDI input, computer-keyboard
// notes), the tuning root and a label per row.

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

// Collects everything the column's look depends on into one value, so that every row of a paint is
// planned from the same inputs. paintKeyboard calls this once and passes the result to
// getKeyboardRowText and to the row planning. A source that is switched off or has no processor
// behind it adds no pitches to its set.
RollKeyboard::Inputs PianoRollEditor::makeKeyboardInputs() const
{
    const auto& themes = ThemeStore::get();
    const auto& settings = Settings::get();

    RollKeyboard::Inputs in;
    in.keyboardWidth = static_cast<float> (view.keyboardWidth);
    in.gridTop = static_cast<float> (view.gridTop);
    in.height = static_cast<float> (getHeight());
    // The rows' scroll as the grid and the notes place it, in whole pixels.
    in.scrollY = getGeometry().scrollY;
    in.zoomY = view.zoomY;
    in.uiScale = settings.getUiScale();
    in.realisticKeys = settings.realisticPianoKeys;
    in.scaleHighlight = scale.scaleHighlight;
    in.scaleRoot = scale.scaleRoot;
    in.scaleMode = scale.scaleMode;
    in.accent = themes.getAccent();
    in.backgroundDarkened = themes.getBackgroundDarkened();
    in.backgroundLightened = themes.getBackgroundLightened();

    in.tuningRootMode = scale.tuningSnapEnabled && scale.hasActiveTuning && scale.activeTuning.rootDependent;

    // The root is worked out only in tuning root mode; getKeyboardRowText tests the same flag
    // before it reads tuningRoot.
    if (in.tuningRootMode)
        in.tuningRoot = RollKeyboard::tuningRootPitchClass (noteCache, selection.focusNoteId, selection.selectedNoteIds);

    // A pitch outside 0 to 127 is dropped here. Without the test a negative one would turn into a
    // huge index in the cast to size_t.
    const auto mark = [] (RollKeyboard::PitchSet& set, int pitch) {
        if (pitch >= 0 && pitch <= 127)
            set.set ((size_t) pitch);
    };

    // These sources and the computer keyboard below share one set, so a pitch that two of them
    // hold is marked once.
    for (const int pitch : { selection.auditionPitchA, perform.performNoteNumber, selection.auditionPitchC })
        mark (in.auditioned, pitch);

    if (tools.computerKeyboardMidiOn)
        for (const int pitch : selection.computerKeyboardHeldPitches)
            mark (in.auditioned, pitch);

    for (const int pitch : stamp.stampPreviewNotes)
        mark (in.stampPreview, pitch);

    // The play head keeps its beat while stopped, so without this test the notes under it would
    // stay lit.
    if (timeline.isPlaying)
    {
        std::vector<RollKeyboard::TriggerVoice> voices;
        const bool polyphonicTriggers = processor != nullptr && processor->triggerPolyMode.load() == 1;

        // Inside the braces the loads run from left to right: active is read first, and its
        // acquire keeps the later loads from moving ahead of it. Without polyphonic triggers
        // voices stays empty.
        if (polyphonicTriggers)
        {
            // Each voice has its own play position; the audio thread moves them while we read.
            for (const auto& status : processor->triggerPlayback.triggerVoiceStatus)
                voices.push_back ({ status.active.load (std::memory_order_acquire), status.startBeat.load(),
                                    status.cueBeat.load(), status.sectionLength.load(), status.loopBackOffset.load() });
        }

        in.sounding = RollKeyboard::soundingPitches (
            noteCache, RollKeyboard::playPositions (timeline.playheadBeat, polyphonicTriggers, voices));
    }

    if (processor != nullptr)
    {
        // Each word holds 64 pitches, one bit each: pitch 60 is bit 60 of the low word, pitch 69
        // is bit 69 & 63 = 5 of the high word.
        const auto low = processor->heldInputNotes[0].load();
        const auto high = processor->heldInputNotes[1].load();

        for (int pitch = 0; pitch < 128; ++pitch)
            if (((pitch < 64 ? low : high) >> (pitch & 63) & 1) != 0)
                in.midiInput.set ((size_t) pitch);
    }

    return in;
}

// Appends the tuning ratio after two spaces, and leaves the plain pitch label when the mode is off
// or the ratio comes back empty.
juce::String PianoRollEditor::getKeyboardRowText (int midiNote, const RollKeyboard::Inputs& in) const
{
    auto text = getPitchLabel (midiNote);

    if (in.tuningRootMode)
        if (const auto ratio = RollKeyboard::tuningRatioLabel (midiNote, in.tuningRoot, scale.activeTuning); ratio.isNotEmpty())
            text << "  " << ratio;

    return text;
}

void PianoRollEditor::paintKeyboard (juce::Graphics& g)
{
    const auto in = makeKeyboardInputs();
    const auto [firstRow, lastRow] = RollKeyboard::rowRange (in);

    // Both ends of the range are included.
    for (int row = firstRow; row <= lastRow; ++row)
    {
        // Row 0 is the top row with pitch 127, so row 67 is pitch 60.
        const int pitch = 127 - row;
        const auto found = scale.keyLabels.find (pitch);
        // Null tells planRow that this pitch has no entry in keyLabels. The pointer leads into the
        // map itself, so the map must not change while the row is planned.
        const auto* keyLabel = found != scale.keyLabels.end() ? &found->second : nullptr;
        const auto plan = RollKeyboard::planRow (in, row, getKeyboardRowText (pitch, in), keyLabel);

        if (! plan.visible)
            continue;

        // The order is the layering: later fills cover earlier ones, then come the label and, on
        // top, the marker.
        for (const auto& fill : plan.fills)
        {
            g.setColour (fill.colour);
            g.fillRect (fill.area);
        }

        if (plan.label)
        {
            g.setFont (VoiceStyle::sairaSemiBold (plan.label->fontSize));
            g.setColour (plan.label->colour);
            g.drawText (plan.label->text, plan.label->box, juce::Justification::centred, true);
        }

        if (plan.marker)
        {
            g.setColour (plan.marker->colour);
            g.fillEllipse (plan.marker->area);
        }
    }

    // The separator is one pixel wide, just right of the keys. The test keeps its height positive
    // when the editor is no taller than the area above the grid.
    if (getHeight() > view.gridTop)
    {
        g.setColour (ThemeStore::get().getTonedGridLineDimmer());
        g.fillRect (view.keyboardWidth, view.gridTop, 1, getHeight() - view.gridTop);
    }
}
