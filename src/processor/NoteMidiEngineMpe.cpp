// The MPE path of NoteMidiEngine: zone set-up, member-channel voices and their updates.

#include "processor/NoteMidiEngine.h"

#include "ui/foundation/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kManagerChannel = 1;
constexpr int kFirstMpeMemberChannel = 2;
// Channels 2 to 15 are the 14 member channels, one for each voice slot.
constexpr int kLastMpeMemberChannel = 15;
constexpr int kMpeSlideController = 74;
constexpr int kMpePanController = 10;

bool isTracing() noexcept { return TraceLog::get().enabled.load(); }

// True when neither the note nor the modulation can change the pressure, so the update pass leaves
// it alone. The start value goes through sevenBitTruncated and updates through sevenBitRounded;
// skipping keeps an unmodulated note on its start value.
bool pressureUntouched (const Note& note, const NoteMidiEngine::ModAccumulator& g,
                        const NoteMidiEngine::ModAccumulator& global) noexcept
{
    // The exact comparisons with 0 and 1 test for the neutral offset and scale; any other value,
    // however close, takes the computed path.
    return ! note.pressureEdited && note.exprLfos.empty()
        && ! global.pressureOverride && ! g.pressureOverride
        && global.pressureOffset == 0.0f && g.pressureOffset == 0.0f
        && global.pressureScale == 1.0f && g.pressureScale == 1.0f;
}

// The same test for slide, with the same effect on the update pass.
bool slideUntouched (const Note& note, const NoteMidiEngine::ModAccumulator& g,
                     const NoteMidiEngine::ModAccumulator& global) noexcept
{
    return ! note.slideEdited && note.exprLfos.empty()
        && ! global.slideOverride && ! g.slideOverride
        && global.slideOffset == 0.0f && g.slideOffset == 0.0f
        && global.slideScale == 1.0f && g.slideScale == 1.0f;
}
} // namespace

// The order of the passes matters: releases free channels before strikes look for one, and strikes
// fill the slots before the update pass looks up their notes. The noteOnSample marks must survive
// until the updates are done.
void NoteMidiEngine::renderMpe (juce::MidiBuffer& out, NoteListView notes, const Block& block)
{
    // Evaluated before lastBlockEndBeat changes, while it still holds the end of the previous
    // block.
    const bool resync = isJump (block, true);
    lastBlockEndBeat = block.endBeat;
    hasPreviousBlock = true;

    if (! setupSent)
    {
        // MPE Configuration Message: a lower zone with 14 member channels
        addController (out, 0, kManagerChannel, 101, 0);
        addController (out, 0, kManagerChannel, 100, 6);
        addController (out, 0, kManagerChannel, 6, kNumMpeSlots);
        addController (out, 0, kManagerChannel, 38, 0);
        // The ranges must follow the configuration message, because a receiver resets its bend
        // sensitivities to defaults when it gets one.
        sendBendRanges (out);
        addPitchBend (out, 0, kManagerChannel, kBendCentre);
        setupSent = true;
        bendRangesSent = true;
    }
    else if (! bendRangesSent)
    {
        sendBendRanges (out);
        bendRangesSent = true;
    }

    if (resync)
        resyncMpeVoices (out, notes, block);

    releaseEndedMpeVoices (out, notes, block);
    // The resync flag is passed on so that a note starting exactly at the block start is not
    // struck a second time.
    strikeMpeNotes (out, notes, block, resync);
    updateMpeVoices (out, notes, block);

    // a note-on mark only means something inside the block that sent it
    for (auto& voice : mpeSlots)
        voice.noteOnSample = -1;
}

void NoteMidiEngine::sendBendRanges (juce::MidiBuffer& out)
{
    // With the wheel disabled the manager channel gets a range of 0 semitones, so bends on it do
    // not move the zone's pitch.
    sendBendRangeRpn (out, kManagerChannel, managerWheelEnabled ? (int) managerBendRange : 0);

    // Each member channel is set, sounding or not, since pickMpeChannel may hand out any of them
    // later.
    for (int channel = kFirstMpeMemberChannel; channel <= kLastMpeMemberChannel; ++channel)
        sendBendRangeRpn (out, channel, (int) mpeBendRange);
}

void NoteMidiEngine::sendBendRangeRpn (juce::MidiBuffer& out, int channel, int semitones)
{
    // RPN 0 (pitch-bend sensitivity), closed with the null RPN
    addController (out, 0, channel, 101, 0);
    addController (out, 0, channel, 100, 0);
    addController (out, 0, channel, 6, semitones & 0x7F);
    addController (out, 0, channel, 38, 0);
    // Without the null RPN, a later controller 6 or 38 on this channel would change the bend
    // range, and the CC outputs in updateMpeVoices can carry such numbers.
    addController (out, 0, channel, 101, 127);
    addController (out, 0, channel, 100, 127);
}

// Ends the old voices, then starts again each note that spans the block start. Expression is read
// at the block start, so a note joined midway begins with its current values.
void NoteMidiEngine::resyncMpeVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block)
{
    releaseMpeVoices (out);

    const double beat = block.startBeat;

    for (const auto& note : notes)
    {
        if (note.ghosted || ! (note.startBeat <= beat && beat < note.getSoundingEndBeat()))
            continue;

        int stealSample = -1;
        const int slot = pickMpeChannel (out, 0, stealSample);
        // Without a steal, stealSample is -1 and this gives 0. With one, the expression must not
        // come before the channel reset that the steal placed.
        const int expressionSample = std::max (0, stealSample);
        startMpeVoice (out, slot, note, beat, expressionSample,
                       std::max (block.firstNoteOnSample(), expressionSample));
    }

    recountMpeVoices();
}

// Unlike the MonoBend path, releases happen only at sample 0 of the first block starting at or
// after the note's end. A note ending at beat 2.0 sounds through a block from 1.9 to 2.1 and is
// released at the start of the next.
void NoteMidiEngine::releaseEndedMpeVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block)
{
    // Read once, so all voices in this pass are judged by the same setting.
    const bool hold = holdEditedNotes.load (std::memory_order_relaxed);
    bool anyReleased = false;

    for (int i = 0; i < kNumMpeSlots; ++i)
    {
        auto& voice = mpeSlots[(size_t) i];

        if (! voice.active)
            continue;

        const Note* note = findNote (notes, voice.noteId);
        // Starts as true so that a voice whose note is no longer in the list is released.
        bool release = true;

        if (note != nullptr)
        {
            const double newStart = note->startBeat;
            const double newEnd = note->getSoundingEndBeat();

            if (newStart == voice.startBeat && newEnd == voice.endBeat)
            {
                release = block.startBeat >= voice.endBeat;
            }
            else if ((newStart <= block.startBeat && block.startBeat < newEnd) || hold)
            {
                // still under the play position, or being dragged: let it sound on
                voice.startBeat = newStart;
                // The new span becomes the voice's own, so from the next block on an unchanged
                // note is judged by its end again, whether or not holding is still on.
                voice.endBeat = newEnd;
                release = false;
            }
        }

        if (! release)
            continue;

        const int channel = mpeChannelOf (i);
        addPressure (out, 0, channel, 0);
        addNoteOff (out, 0, channel, voice.noteNumber,
                    note != nullptr ? clampedReleaseVelocity (note->releaseVelocity) : 0);
        voice.active = false;
        voice.noteId = -1;
        // Matches the zero pressure just sent. startMpeVoice overwrites all three values when the
        // slot is next used.
        voice.lastPressure = 0;
        voice.lastSlide = 0;
        voice.lastPan = 0;
        anyReleased = true;
    }

    if (anyReleased)
        recountMpeVoices();
}

void NoteMidiEngine::strikeMpeNotes (juce::MidiBuffer& out, NoteListView notes, const Block& block,
                                     bool resynced)
{
    for (const auto& note : notes)
    {
        const double s = note.startBeat;

        // The half-open range gives a note on the border of two adjoining blocks to the later one
        // only.
        if (note.ghosted || ! (block.startBeat <= s && s < block.endBeat))
            continue;

        // A note the resync just struck is not struck again, even when a later one of more
        // than 14 notes stole its channel: striking it twice would only churn voices.
        const bool alreadySounding = (resynced && block.startBeat < note.getSoundingEndBeat() && s <= block.startBeat)
                                  || std::any_of (mpeSlots.begin(), mpeSlots.end(),
                                                  [&] (const MpeVoiceSlot& v) { return v.active && v.noteId == note.id; });

        if (alreadySounding)
        {
            if (isTracing())
            {
                char line[160];
                std::snprintf (line, sizeof (line), "ENG skip-active id=%d note=%d startBeat=%.4f",
                               note.id, note.noteNumber, s);
                TraceLog::get().write (line);
            }

            continue;
        }

        const int o = block.sampleOf (s);
        int stealSample = -1;
        const int slot = pickMpeChannel (out, o, stealSample);

        if (isTracing())
        {
            char line[200];
            // The sample logged is o, taken before a steal can push the note-on later.
            std::snprintf (line, sizeof (line), "ENG note-on id=%d note=%d ch=%d smp=%d startBeat=%.4f block=[%.4f,%.4f)",
                           note.id, note.noteNumber, mpeChannelOf (slot), o, s, block.startBeat, block.endBeat);
            TraceLog::get().write (line);
        }

        // expression one sample before the note-on, so the synth starts the note already bent
        int expressionSample = std::max (o - 1, 0);
        // At o = 0 there is no earlier sample for the expression; it goes out at 0 and the note-on
        // at firstNoteOnSample.
        int noteOnSample = o > 0 ? o : block.firstNoteOnSample();

        // A stolen channel is reset (bend centre, pressure 0) by the steal: the new voice's own
        // expression must follow that reset, or it would start centred and without pressure.
        if (stealSample >= 0)
        {
            expressionSample = std::max (expressionSample, stealSample);
            // For o = 10 and an older victim, the reset, expression and note-on all fall on 10. If
            // the victim was itself struck at 30 in this block, all three move to 30.
            noteOnSample = std::max (noteOnSample, expressionSample);
        }

        startMpeVoice (out, slot, note, s, expressionSample, noteOnSample);
        recountMpeVoices();
    }
}

// Fills the slot and sends the complete expression, remembering each value so that the update pass
// sends only changes. The slot must already be free, as pickMpeChannel leaves it.
void NoteMidiEngine::startMpeVoice (juce::MidiBuffer& out, int slot, const Note& note, double beat,
                                    int expressionSample, int noteOnSample)
{
    auto& voice = mpeSlots[(size_t) slot];
    voice.active = true;
    voice.noteId = note.id;
    voice.noteNumber = clampedNoteNumber (note.noteNumber);
    voice.startBeat = note.startBeat;
    voice.endBeat = note.getSoundingEndBeat();
    voice.noteOnSample = noteOnSample;

    const int channel = mpeChannelOf (slot);

    // Pitch modulation is not part of this first bend; the update pass adds it at the first step
    // after the note-on.
    voice.lastBend = mpeBendOf (note.pitchOffsetAt (beat) + note.microPitch);
    addPitchBend (out, expressionSample, channel, voice.lastBend);

    voice.lastPressure = sevenBitTruncated (note.pressureAt (beat));
    addPressure (out, expressionSample, channel, voice.lastPressure);

    voice.lastSlide = sevenBitTruncated (note.slideAt (beat));
    addController (out, expressionSample, channel, kMpeSlideController, voice.lastSlide);

    voice.lastPan = sevenBitTruncated (note.panAt (beat));
    addController (out, expressionSample, channel, kMpePanController, voice.lastPan);

    // Added last on purpose: when both samples are equal, juce::MidiBuffer keeps events in the
    // order they were added, so the expression still precedes the note.
    addNoteOn (out, noteOnSample, channel, voice.noteNumber, mpeVelocityOf (note));
}

// Uses one source only, the slot's modulation or the global one, never their sum as the update
// pass does for pitch. An override replaces the velocity; otherwise the offset, cut toward zero,
// is added: 90 with an offset of 10.7 gives 100, and with -10.7 gives 80.
int NoteMidiEngine::mpeVelocityOf (const Note& note) const noexcept
{
    const auto& mod = perSlotModsEnabled ? slotMods[(size_t) Note::triggerSlotOfId (note.id)] : globalMods;

    const double velocity = mod.velocityOverride
                                ? std::trunc ((double) mod.velocityValue)
                                : std::trunc ((double) mod.velocityOffset) + note.velocity;

    // If the modulation yields NaN, the note's own velocity is used.
    return clampedVelocity (std::isnan (velocity) ? (double) note.velocity : velocity);
}

// Searches for a free slot in a circle, starting after the last one handed out, so that use is
// spread over the channels. If all are busy it steals the voice with the earliest start and
// reports the sample in stealSample, otherwise -1.
int NoteMidiEngine::pickMpeChannel (juce::MidiBuffer& out, int sample, int& stealSample)
{
    stealSample = -1;

    for (int k = 0; k < kNumMpeSlots; ++k)
    {
        // The remainder wraps the search: with 14 slots and nextMpeSlot 13, slot 0 is tried
        // second.
        const int i = (nextMpeSlot + k) % kNumMpeSlots;

        if (! mpeSlots[(size_t) i].active)
        {
            nextMpeSlot = (i + 1) % kNumMpeSlots;
            return i;
        }
    }

    int victim = 0;

    for (int i = 1; i < kNumMpeSlots; ++i)
        if (mpeSlots[(size_t) i].startBeat < mpeSlots[(size_t) victim].startBeat)
            victim = i;

    auto& voice = mpeSlots[(size_t) victim];
    const int channel = mpeChannelOf (victim);

    // never before the stolen voice's own note-on in this block, or its note would hang
    stealSample = std::max (sample, voice.noteOnSample);

    // The caller's own expression must land at stealSample or later, or this reset would undo it.
    addPitchBend (out, stealSample, channel, kBendCentre);
    addPressure (out, stealSample, channel, 0);
    addNoteOff (out, stealSample, channel, voice.noteNumber, 0);
    voice.active = false;
    voice.noteId = -1;
    nextMpeSlot = (victim + 1) % kNumMpeSlots;
    return victim;
}

// Visits each grid step and, for each voice already sounding there, recomputes the expression from
// note and modulation, sending bend, pressure, slide and pan only when they differ from the last
// value.
void NoteMidiEngine::updateMpeVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block)
{
    const StepGrid grid (block);

    if (grid.steps == 0)
        return;

    // The note list does not change inside a block: find each voice's note once.
    std::array<const Note*, kNumMpeSlots> voiceNotes {};

    // Valid only because strikes and steals are finished by now. Free slots, and voices whose note
    // is not found, keep a null entry and are skipped.
    for (int i = 0; i < kNumMpeSlots; ++i)
        if (mpeSlots[(size_t) i].active)
            voiceNotes[(size_t) i] = findNote (notes, mpeSlots[(size_t) i].noteId);

    // Takes the place of the slot's modulation when per-slot mode is off, so the formulas below
    // need only one form.
    const ModAccumulator neutral;
    // Keeps the loop below between zero and kMaxCcOutputs entries, whatever the count holds.
    const int ccOutputCountInUse = juce::jlimit (0, kMaxCcOutputs, ccOutputCount);

    for (int k = 0; k < grid.steps; ++k)
    {
        const int m = grid.sampleOf (k);

        if (m >= block.numSamples)
            break;

        const double beat = block.startBeat + (double) m / block.numSamples * block.beats();

        for (int i = 0; i < kNumMpeSlots; ++i)
        {
            // Voices from earlier blocks carry noteOnSample -1 and so pass the test below even at
            // sample 0, while one struck at sample 0 has to wait for the next step.
            auto& voice = mpeSlots[(size_t) i];
            const Note* note = voiceNotes[(size_t) i];

            // a voice struck in this block waits for a step after its note-on
            if (! voice.active || voice.noteOnSample >= m || note == nullptr)
                continue;

            const auto& g = perSlotModsEnabled ? slotMods[(size_t) Note::triggerSlotOfId (note->id)] : neutral;
            const int channel = mpeChannelOf (i);

            const float pitchMod = g.pitchOffset + globalMods.pitchOffset;
            // Limited after summing: with a range of 48, a note offset of 40 and modulation of 12
            // give 48, not 52.
            const double pitch = juce::jlimit (-mpeBendRange, mpeBendRange,
                                               note->pitchOffsetAt (beat) + note->microPitch + (double) pitchMod);
            const int bend = mpeBendOf (pitch);

            if (bend != voice.lastBend)
            {
                addPitchBend (out, m, channel, bend);
                voice.lastBend = bend;
            }

            if (! pressureUntouched (*note, g, globalMods))
            {
                double u;

                // A slot override beats a global one, and either replaces the note's curve
                // together with both scales.
                if (g.pressureOverride)
                    u = g.pressureValue;
                else if (globalMods.pressureOverride)
                    u = globalMods.pressureValue;
                else
                    u = note->pressureAt (beat) * 127.0 * (double) globalMods.pressureScale * (double) g.pressureScale;

                // Offsets are in controller units and apply even to an override: a value of 100
                // with offsets of 5 and -10 gives 95.
                const int pressure = sevenBitRounded ((double) globalMods.pressureOffset + u + (double) g.pressureOffset);

                if (pressure != voice.lastPressure)
                {
                    addPressure (out, m, channel, pressure);
                    voice.lastPressure = pressure;
                }
            }

            if (! slideUntouched (*note, g, globalMods))
            {
                double u;

                // Same precedence as for pressure: slot override, global override, then the scaled
                // curve.
                if (g.slideOverride)
                    u = g.slideValue;
                else if (globalMods.slideOverride)
                    u = globalMods.slideValue;
                else
                    u = note->slideAt (beat) * 127.0 * (double) globalMods.slideScale * (double) g.slideScale;

                const int slide = sevenBitRounded ((double) globalMods.slideOffset + u + (double) g.slideOffset);

                if (slide != voice.lastSlide)
                {
                    addController (out, m, channel, kMpeSlideController, slide);
                    voice.lastSlide = slide;
                }
            }

            // Pan takes no modulation here, so only edits and LFOs can move it. It is truncated as
            // at the note's start, so a steady value sends nothing.
            if (note->panEdited || ! note->exprLfos.empty())
            {
                const int pan = sevenBitTruncated (note->panAt (beat));

                if (pan != voice.lastPan)
                {
                    addController (out, m, channel, kMpePanController, pan);
                    voice.lastPan = pan;
                }
            }

            // No last value is kept for these outputs, so active ones are sent again at each step
            // on each sounding voice's channel.
            for (int j = 0; j < ccOutputCountInUse; ++j)
            {
                const auto& cc = ccOutputs[(size_t) j];

                if (! cc.active)
                    continue;

                // Relative mode centres on 64: value 80 with anchor 70 gives 74, and value 10 with
                // anchor 100 gives -26, which is limited to 0. The 64-bit type keeps the sum from
                // overflowing for extreme settings.
                const juce::int64 value = cc.overrideMode ? (juce::int64) cc.value
                                                      : (juce::int64) cc.value + 64 - (juce::int64) cc.anchorValue;
                addController (out, m, channel, cc.controller & 0x7F, (int) juce::jlimit<juce::int64> (0, 127, value));
            }
        }
    }
}
