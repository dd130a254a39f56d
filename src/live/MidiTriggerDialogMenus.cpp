// The MIDI Triggers dialog's popup menus (note, end, loop back, sync) and its four prompts. Each menu
// is built and answered by plain functions, so a choice can be made without a popup on screen.

#include "live/MidiTriggerDialog.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Item ids mean something only together with their menu: 100 is "Loop End" in the end menu and
// "Auto" in the loop back menu, and 200 is "ALL KEYS" or "Custom". Within one menu the ids must
// not collide, and none may be 0, which is how a dismissed popup answers.
constexpr int kLearnItem = 300;
constexpr int kAnyKeyItem = 200;
constexpr int kLoopEndItem = 100;
constexpr int kAutoItem = 100;
constexpr int kCustomItem = 200;
constexpr int kFirstFromEndItem = 50;
constexpr int kFirstSyncItem = 400;
constexpr int kNumOctaves = 11;
// Stored beats are doubles that may have been typed or computed, so a tick compares them within
// this many beats and not for equality.
constexpr double kTickReach = 0.01;

// Runs parallel to kEndItems: entry i is shown with id i + 1, and handleMenuResult reads it back
// as kEndBars[id - 1].
constexpr int kEndBars[] = { 1, 2, 4, 8, 16 };
const char* const kEndItems[] = { "+1 Bar", "+2 Bars", "+4 Bars", "+8 Bars", "+16 Bars" };
// The values are bars after the cue's start while the labels count the phrase's bars from 1, so an
// offset of 1 bar reads "Bar 2" and 8 bars reads "Bar 9".
constexpr int kLoopBackBars[] = { 1, 2, 4, 8 };
const char* const kLoopBackItems[] = { "Bar 2", "Bar 3", "Bar 5", "Bar 9" };
const char* const kFromEndItems[] = { "1 Beat from End", "1 Bar from End", "2 Bars from End" };
// The index is the value stored in cue.sync, 0 to 7; the menu loop and the id check in
// handleMenuResult both rely on there being eight.
const char* const kSyncItems[] = { "Off", "2 beats", "1 bar", "2 bars", "4 bars", "8 bars", "16 bars", "32 bars" };

bool near (double a, double b)
{
    return std::abs (a - b) <= kTickReach;
}

/** The beat a text stands for: its leading number, 0 when it starts with none (as the prompts
    have always read it), and infinity or NaN when it spells one, for the caller to refuse. */
double readBeatText (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    return std::strtod (utf8.c_str(), nullptr);
}

// Points at string literals only, so it can be copied and kept freely. The field text also names
// the editor, by which the prompt reads its content back.
struct PromptText
{
    const char* title;
    const char* message;
    const char* field;
};

// There is no default case, which lets a compiler warn when a new prompt has no texts here.
PromptText promptText (MidiTriggerDialog::Prompt prompt)
{
    switch (prompt)
    {
        case MidiTriggerDialog::Prompt::start:    return { "Set Start Beat", "Enter the beat position for this trigger:", "beat" };
        case MidiTriggerDialog::Prompt::end:      return { "Set End Beat", "Enter the end beat position:", "beat" };
        case MidiTriggerDialog::Prompt::loopBack: return { "Set Loop Back Beat", "Enter the beat position to loop back to:", "beat" };
        case MidiTriggerDialog::Prompt::rename:   return { "Rename Trigger", "Enter a name for this trigger:", "name" };
    }

    return { "", "", "" };
}
} // namespace

//==================================================================================================
juce::PopupMenu MidiTriggerDialog::buildMenu (Menu menu, int k)
{
    juce::PopupMenu m;

    // A cue index that is out of range yields an empty menu.
    if (k < 0 || k >= (int) cues.size())
        return m;

    const auto& cue = cues[(size_t) k];
    const double b = beatsPerBar();

    switch (menu)
    {
        case Menu::note:
        {
            const bool learning = k == learningCue;
            m.addItem (kLearnItem, learning ? "Stop Learning" : "LEARN (play a key)", true, learning);
            m.addSeparator();
            m.addItem (kAnyKeyItem, "ALL KEYS (any note)", true, cue.anyKey);
            m.addSeparator();

            // Eleven octaves of twelve would reach 131, so the last submenu is cut at note 127 and
            // holds only the eight notes 120 to 127. Ids are note + 1 because 0 means dismissed:
            // note 60 has id 61.
            for (int octave = 0; octave < kNumOctaves; ++octave)
            {
                juce::PopupMenu sub;

                for (int note = 12 * octave; note <= std::min (127, 12 * octave + 11); ++note)
                    sub.addItem (note + 1, TriggerCue::noteName (note, false), true, ! cue.anyKey && cue.note == note);

                m.addSubMenu ("Octave " + juce::String (octave), sub);
            }

            break;
        }

        case Menu::end:
        {
            m.addItem (kLoopEndItem, "Loop End (global)", true, cue.endBeat < 0.0);
            m.addSeparator();

            for (int i = 0; i < (int) std::size (kEndBars); ++i)
            {
                const double value = cue.beat + kEndBars[i] * b;
                // A negative endBeat means "Loop End" and must tick none of these. With the start
                // at beat 4 and 4 beats to the bar, "+2 Bars" is ticked for an end at 12.
                m.addItem (i + 1, kEndItems[i], true, cue.endBeat > 0.0 && near (cue.endBeat, value));
            }

            m.addSeparator();
            m.addItem (kCustomItem, "Custom (beat)...");
            break;
        }

        case Menu::loopBack:
        {
            const double e = rangeEndForLoopBack (k);
            // Same order as kFromEndItems and as the array in handleMenuResult; all three must
            // change together.
            const double fromEnd[] = { unitBeats(), b, 2.0 * b };
            m.addItem (kAutoItem, "Auto (start)", true, cue.loopBack < 0.0);
            m.addSeparator();

            if (cue.beat < e)
            {
                for (int i = 0; i < 3; ++i)
                {
                    const double value = e - fromEnd[i];
                    // A loop back must lie after the start. For a cue from 0 to 4 in 4/4, "1 Beat
                    // from End" is 3 and usable, while "1 Bar from End" is 0 and greyed out.
                    const bool usable = cue.beat < value;
                    m.addItem (kFirstFromEndItem + i, kFromEndItems[i], usable,
                               cue.loopBack >= 0.0 && usable && near (cue.loopBack, value));
                }

                m.addSeparator();
            }

            for (int i = 0; i < (int) std::size (kLoopBackBars); ++i)
            {
                const double value = cue.beat + kLoopBackBars[i] * b;
                m.addItem (i + 1, kLoopBackItems[i], true, cue.loopBack >= 0.0 && near (cue.loopBack, value));
            }

            m.addSeparator();
            m.addItem (kCustomItem, "Custom (beat)...");
            break;
        }

        case Menu::sync:
            for (int i = 0; i < 8; ++i)
                m.addItem (kFirstSyncItem + i, kSyncItems[i], true, cue.sync == i);

            break;
    }

    return m;
}

// Applies a chosen item to cue k. An id the menu does not know returns early, so changed() runs
// only after a choice was taken; the custom items hand over to a prompt, whose applyPrompt calls
// changed() itself.
void MidiTriggerDialog::handleMenuResult (Menu menu, int k, int id)
{
    // The menu was dismissed, or its cue went while it was open.
    if (id == 0 || k < 0 || k >= (int) cues.size())
        return;

    auto& cue = cues[(size_t) k];
    const double b = beatsPerBar();

    switch (menu)
    {
        case Menu::note:
            if (id == kLearnItem)
            {
                toggleLearning (k);
            }
            else if (id == kAnyKeyItem)
            {
                // A cue that fires from any key also has allOctaves set, and listening ends
                // because no note is left to learn.
                cue.anyKey = true;
                cue.allOctaves = true;
                setLearningCue (-1);
            }
            else if (id >= 1 && id <= 128)
            {
                cue.anyKey = false;
                // Undoes the + 1 of buildMenu. allOctaves is left as it was, so it is still on
                // when the cue comes from ALL KEYS.
                cue.note = id - 1;
                setLearningCue (-1);
            }
            else
            {
                return;
            }

            break;

        case Menu::end:
            if (id == kCustomItem)
                return openPrompt (Prompt::end, k);

            if (id == kLoopEndItem)
            {
                // -1 stands for "follow the global loop end". endBeat and loopDur are set as a
                // pair, here and below, because loopDur is the distance from the start to the end.
                cue.endBeat = -1.0;
                cue.loopDur = -1.0;
            }
            else if (id >= 1 && id <= (int) std::size (kEndBars))
            {
                // With the start at 4 and 4 beats to the bar, id 2 gives an end at 12 and a
                // loopDur of 8.
                cue.endBeat = cue.beat + kEndBars[id - 1] * b;
                cue.loopDur = cue.endBeat - cue.beat;
            }
            else
            {
                return;
            }

            break;

        case Menu::loopBack:
            if (id == kCustomItem)
                return openPrompt (Prompt::loopBack, k);

            if (id == kAutoItem)
            {
                cue.loopBack = -1.0;
            }
            else if (id >= kFirstFromEndItem && id < kFirstFromEndItem + 3)
            {
                const double fromEnd[] = { unitBeats(), b, 2.0 * b };
                // The value is worked out again, not carried over from the menu: notes or the time
                // signature may have changed while the popup was open, so the check against the
                // start is repeated as well.
                const double value = rangeEndForLoopBack (k) - fromEnd[id - kFirstFromEndItem];

                if (value <= cue.beat)
                    return;

                cue.loopBack = value;
            }
            else if (id >= 1 && id <= (int) std::size (kLoopBackBars))
            {
                cue.loopBack = cue.beat + kLoopBackBars[id - 1] * b;
            }
            else
            {
                return;
            }

            break;

        case Menu::sync:
            if (id < kFirstSyncItem || id >= kFirstSyncItem + 8)
                return;

            cue.sync = id - kFirstSyncItem;
            break;
    }

    changed();
}

// The length of one beat of the time signature, measured in quarter notes: 1 in 4/4, 0.5 in 6/8.
// It falls back to 1 without a processor or with a denominator that is not positive.
double MidiTriggerDialog::unitBeats() const
{
    if (processor == nullptr)
        return 1.0;

    const auto sig = processor->getTimeSignature();
    return sig.denominator > 0 ? 4.0 / sig.denominator : 1.0;
}

// Where the range of cue k ends, as the base of the "from End" items. The index is not checked
// here, so callers must have done so.
double MidiTriggerDialog::rangeEndForLoopBack (int k) const
{
    const auto& cue = cues[(size_t) k];

    if (cue.endBeat > cue.beat)
        return cue.endBeat;

    // Without an end the range reaches to where the notes after the start end, in whole bars.
    const double b = beatsPerBar();
    // Starting one bar after the cue gives a range of at least a bar even when no note follows.
    double z = cue.beat + b;

    if (processor != nullptr)
        for (const auto& note : processor->noteStore.copyNotes())
        {
            const double end = note.startBeat + note.lengthBeats;

            if (end > cue.beat && end > z)
                z = end;
        }

    // Bars are counted from the cue, not from the bar grid: with a start at 2, 4 beats to the bar
    // and the last note ending at 9, the 7 beats round up to two bars and the range ends at 10.
    return cue.beat + std::ceil ((z - cue.beat) / b) * b;
}

void MidiTriggerDialog::showMenu (Menu menu, int k)
{
    // The popup answers later, when the dialog may be gone; the safe pointer then reads null and
    // the answer is dropped.
    juce::Component::SafePointer<MidiTriggerDialog> safeThis (this);
    buildMenu (menu, k).showMenuAsync (juce::PopupMenu::Options(), [safeThis, menu, k] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleMenuResult (menu, k, result);
    });
}

//==================================================================================================
juce::String MidiTriggerDialog::promptTitle (Prompt prompt)
{
    return promptText (prompt).title;
}

// Returns a reason only when the text has to be typed again. An empty result covers both a value
// that was applied and one that was quietly ignored, such as a blank name.
juce::String MidiTriggerDialog::applyPrompt (Prompt prompt, int k, const juce::String& text)
{
    if (k < 0 || k >= (int) cues.size())
        return {};

    auto& cue = cues[(size_t) k];

    // Handled before the number is read, since a name is free text.
    if (prompt == Prompt::rename)
    {
        const auto name = text.trim();

        if (name.isEmpty())
            return {};

        cue.name = name;
        changed();
        return {};
    }

    const double value = readBeatText (text);

    // Infinity or a position no sketch reaches would overflow the bar shown and the range sums the
    // audio thread makes; a number is refused with the reason, unlike a value that fails its test.
    if (! std::isfinite (value) || std::abs (value) > kLargestBeat)
        return "\"" + text.trim() + "\" is not a beat position: enter a number from 0 to "
               + juce::String ((juce::int64) kLargestBeat) + ".";

    switch (prompt)
    {
        case Prompt::start:
            if (value < 0.0)
                return {};

            cue.beat = value;
            break;

        case Prompt::end:
            // The end must lie strictly after the start, which keeps loopDur above zero.
            if (! (value > cue.beat))
                return {};

            cue.endBeat = value;
            cue.loopDur = value - cue.beat;
            break;

        case Prompt::loopBack:
            if (! (value > cue.beat))
                return {};

            cue.loopBack = value;
            break;

        case Prompt::rename:
            break;
    }

    changed();
    return {};
}

// Opens the prompt for cue k. A refusal from an earlier try is put above the usual message, while
// the field starts again from the cue's stored value.
void MidiTriggerDialog::openPrompt (Prompt prompt, int k, const juce::String& refusal)
{
    if (k < 0 || k >= (int) cues.size())
        return;

    const auto& cue = cues[(size_t) k];
    const auto texts = promptText (prompt);
    juce::String initial;

    switch (prompt)
    {
        case Prompt::start:    initial = juce::String (cue.beat, 2); break;
        // An end that follows the loop has no beat to show, so 16 is offered.
        case Prompt::end:      initial = cue.endBeat > 0.0 ? juce::String (cue.endBeat, 2) : juce::String ("16"); break;
        case Prompt::loopBack: initial = juce::String (cue.loopBack >= 0.0 ? cue.loopBack : cue.beat + beatsPerBar(), 2); break;
        case Prompt::rename:   initial = cue.displayName (k); break;
    }

    const juce::String message = refusal.isEmpty() ? juce::String (texts.message) : refusal + "\n\n" + texts.message;
    // Nothing here deletes the window: the last argument of enterModalState makes it delete itself
    // once dismissed.
    auto* window = new juce::AlertWindow (texts.title, message, juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor (texts.field, initial);
    window->addButton ("OK", 1);
    window->addButton ("Cancel", 0);
    openPromptWindow = window;

    juce::Component::SafePointer<MidiTriggerDialog> safeThis (this);
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    const juce::String field (texts.field);

    window->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis, safeWindow, prompt, k, field] (int result)
    {
        // Only OK answers 1; Cancel answers 0.
        if (result != 1 || safeThis == nullptr || safeWindow == nullptr)
            return;

        const auto reason = safeThis->applyPrompt (prompt, k, safeWindow->getTextEditorContents (field));

        // A refused text opens a new prompt with the reason, again and again until the text is
        // accepted or the user cancels.
        if (reason.isNotEmpty())
            safeThis->openPrompt (prompt, k, reason);
    }), true);
}
