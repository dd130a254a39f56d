// The MonoBend path of NoteMidiEngine: every note on channel 1 with one shared pitch bend.

#include "processor/NoteMidiEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kMonoChannel = 1;
constexpr int kMonoSlideController = 74;
constexpr int kMonoPanController = 10;
constexpr int kGlideThreshold = 85;   // bend steps; smaller moves jump straight to the target
constexpr int kMaxGlideSteps = 8;

/** The last bend a strike of this block placed inside one stretch of the update grid. */
struct StrikeBend
{
    // The value -1 marks a stretch of the grid without a strike. Real bend samples start at 0, so
    // the first strike in a stretch replaces it, and the update steps ignore entries still below
    // zero.
    int sample = -1;
    int value = 0;
};

bool hasExpressionLfos (const Note& note) noexcept { return ! note.exprLfos.empty(); }
} // namespace

// Runs in fixed passes: set-up, resync, releases, strikes, then update steps. Releases come before
// strikes so that a slot whose note ends in this block is free before pickMonoSlot has to steal
// one.
void NoteMidiEngine::renderMonoBend (juce::MidiBuffer& out, NoteListView notes, const Block& block)
{
    // Evaluated before lastBlockEndBeat is overwritten, while the field still holds the end of the
    // previous block.
    const bool resync = isJump (block, false);
    lastBlockEndBeat = block.endBeat;
    hasPreviousBlock = true;

    if (! setupSent || ! bendRangesSent)
    {
        addController (out, 0, kMonoChannel, 101, 0);
        addController (out, 0, kMonoChannel, 100, 0);
        // Controllers 101 and 100 at zero select pitch-bend sensitivity; 6 carries the semitones,
        // masked to a seven-bit data byte, and 38 the cents.
        addController (out, 0, kMonoChannel, 6, ((int) monoBendRange) & 0x7F);
        addController (out, 0, kMonoChannel, 38, 0);
        addPitchBend (out, 0, kMonoChannel, kBendCentre);
        // the centre just sent is what the synth now holds: the leader's bend must go out again
        monoLastBend = kBendCentre;
        setupSent = true;
        bendRangesSent = true;
    }

    if (resync)
    {
        sendMonoAllNotesOff (out);

        for (const auto& note : notes)
        {
            // The span is half-open: a note starting exactly at the block start is taken up, one
            // ending exactly there is not.
            if (note.ghosted || ! (note.startBeat <= block.startBeat && block.startBeat < note.getSoundingEndBeat()))
                continue;

            int stealSample = -1;
            // Only the slots are filled here. The note-ons wait until every held note has been
            // placed, because only then can the leader be chosen and its bend sent ahead of them.
            auto& voice = monoSlots[(size_t) pickMonoSlot (out, 0, stealSample)];
            voice.active = true;
            voice.noteId = note.id;
            voice.noteNumber = clampedNoteNumber (note.noteNumber);
            voice.startBeat = note.startBeat;
            voice.endBeat = note.getSoundingEndBeat();
            voice.noteOnSample = block.firstNoteOnSample();
        }

        // INT_MAX lifts the sample gate in pickMonoLeader, so all the voices just placed compete,
        // although their note-ons are still to come.
        const int leaderId = pickMonoLeader (notes, INT_MAX);

        if (const Note* leader = leaderId >= 0 ? findNote (notes, leaderId) : nullptr)
        {
            // The pitch is read at the block start, not at the note's own start, so a note joined
            // midway resumes at the bend it has reached by now.
            monoLastBend = monoBendOf (leader->pitchOffsetAt (block.startBeat) + leader->microPitch);
            addPitchBend (out, 0, kMonoChannel, monoLastBend);
        }

        for (const auto& voice : monoSlots)
            if (voice.active)
                if (const Note* note = findNote (notes, voice.noteId))
                    addNoteOn (out, block.firstNoteOnSample(), kMonoChannel, voice.noteNumber, clampedVelocity (note->velocity));

        recountMonoVoices();
    }

    // This also covers voices the resync has just struck: one that ends inside this block is
    // released here.
    releaseEndedMonoVoices (out, notes, block);

    // Strikes of this block set the shared bend at their own samples, while the update steps
    // run afterwards in time order. Each step must compare against the bend that is really in
    // effect at its sample, so the last strike bend of each stretch of the grid is kept.
    const StepGrid grid (block);
    // The extra entry, at index grid.steps, collects strikes that come after the last update step.
    std::array<StrikeBend, kMaxUpdateSteps + 1> strikeBends {};
    // Copied before the strikes run, since they move monoLastBend to their own targets while the
    // update steps must begin with the bend held at the block start.
    int bendInEffect = monoLastBend;

    for (const auto& note : notes)
    {
        const double s = note.startBeat;

        if (note.ghosted || ! (block.startBeat <= s && s < block.endBeat))
            continue;

        // the resync already struck the notes under the block start (see the MPE path)
        const bool alreadySounding = (resync && block.startBeat < note.getSoundingEndBeat() && s <= block.startBeat)
                                  || std::any_of (monoSlots.begin(), monoSlots.end(),
                                                  [&] (const MonoVoiceSlot& v) { return v.active && v.noteId == note.id; });

        // The slot test alone is not enough after a resync: a note struck there and ending in this
        // block has already been released, so no slot names it any more.
        if (alreadySounding)
            continue;

        const int m = block.sampleOf (s);
        int stealSample = -1;
        const int slot = pickMonoSlot (out, m, stealSample);

        int onSample = m > 0 ? m : block.firstNoteOnSample();
        // The bend goes one sample ahead of the note: for m = 40 it is sent at 39 and the note-on
        // at 40. For m = 0 there is no earlier sample, so it is sent at 0.
        const int bendSample = std::max (m - 1, 0);

        if (stealSample >= 0)
            onSample = std::max (onSample, stealSample);

        auto& voice = monoSlots[(size_t) slot];
        voice.active = true;
        voice.noteId = note.id;
        voice.noteNumber = clampedNoteNumber (note.noteNumber);
        voice.startBeat = s;
        voice.endBeat = note.getSoundingEndBeat();
        // pickMonoLeader uses this to hold back the voice's lead, and pickMonoSlot to place the
        // note-off if the voice is stolen within this block.
        voice.noteOnSample = onSample;

        const int target = monoBendOf (note.pitchOffsetAt (s) + note.microPitch);
        const int distance = target - monoLastBend;

        // a large jump glides over the last few samples before the note instead of clicking
        if (std::abs (distance) > kGlideThreshold && bendSample >= 2)
        {
            // With bendSample 3 and a distance of 400, first is 0 and count is 3: samples 0, 1 and
            // 2 get offsets of 100, 200 and 300, and the target itself follows at 3.
            const int first = bendSample - std::min (bendSample, kMaxGlideSteps);
            const int count = bendSample - first;

            for (int k = 1; k <= count; ++k)
            {
                // Dividing by count + 1 keeps the last glide step short of the target, which is
                // sent separately below.
                const double fraction = (double) k / (double) (count + 1);
                addPitchBend (out, first + k - 1, kMonoChannel,
                              juce::jlimit (0, kBendMax, monoLastBend + (int) std::trunc (fraction * distance)));
            }
        }

        addPitchBend (out, bendSample, kMonoChannel, target);
        monoLastBend = target;
        addNoteOn (out, onSample, kMonoChannel, voice.noteNumber, clampedVelocity (note.velocity));

        auto& mark = strikeBends[(size_t) grid.firstStepAtOrAfter (bendSample)];

        // Keeps the latest bend in the stretch even if notes are listed out of time order. On
        // equal samples the later note wins, matching the order in which the bends were added.
        if (bendSample >= mark.sample)
            mark = { bendSample, target };

        recountMonoVoices();
    }

    for (int k = 0; k < grid.steps; ++k)
    {
        const int m = grid.sampleOf (k);

        if (m >= block.numSamples)
            break;

        // Taken over before the leader test, so the strike's bend is recorded even when the step
        // finds no leader and sends nothing.
        if (strikeBends[(size_t) k].sample >= 0)
            bendInEffect = strikeBends[(size_t) k].value;

        // Chosen anew at each step, because voices struck in this block become eligible as m
        // reaches them.
        const int leaderId = pickMonoLeader (notes, m);
        const Note* leader = leaderId >= 0 ? findNote (notes, leaderId) : nullptr;

        if (leader == nullptr)
            continue;

        // Maps the sample linearly to beats: with 512 samples and 0.5 beats, m = 128 lies 0.125
        // beats after the block start.
        const double beat = block.startBeat + (double) m / block.numSamples * block.beats();
        const int bend = monoBendOf (leader->pitchOffsetAt (beat) + leader->microPitch);

        if (bend != bendInEffect)
        {
            addPitchBend (out, m, kMonoChannel, bend);
            bendInEffect = bend;
        }

        if (leader->pressureEdited || hasExpressionLfos (*leader))
        {
            const int pressure = sevenBitTruncated (leader->pressureAt (beat));

            // The last value belongs to the shared channel, not to a voice, so a change of leader
            // sends a message only if the value differs.
            if (pressure != monoLastPressure)
            {
                addPressure (out, m, kMonoChannel, pressure);
                monoLastPressure = pressure;
            }
        }

        if (leader->slideEdited || hasExpressionLfos (*leader))
        {
            const int slide = sevenBitTruncated (leader->slideAt (beat));

            if (slide != monoLastSlide)
            {
                addController (out, m, kMonoChannel, kMonoSlideController, slide);
                monoLastSlide = slide;
            }
        }

        if (leader->panEdited || hasExpressionLfos (*leader))
        {
            const int pan = sevenBitTruncated (leader->panAt (beat));

            if (pan != monoLastPan)
            {
                addController (out, m, kMonoChannel, kMonoPanController, pan);
                monoLastPan = pan;
            }
        }
    }

    if (strikeBends[(size_t) grid.steps].sample >= 0)
        bendInEffect = strikeBends[(size_t) grid.steps].value;

    // The strike loop left the target of the last listed note here. The next block needs the bend
    // in effect at the end of this one, for its glides and comparisons.
    monoLastBend = bendInEffect;

    for (auto& voice : monoSlots)
        voice.noteOnSample = -1;
}

// A voice is released at sample 0 when its note has vanished or was moved off the block start, and
// at the exact end sample when the note simply ends in this block.
void NoteMidiEngine::releaseEndedMonoVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block)
{
    bool anyReleased = false;

    for (auto& voice : monoSlots)
    {
        if (! voice.active)
            continue;

        const Note* note = findNote (notes, voice.noteId);
        int releaseSample = -1;

        if (note == nullptr)
        {
            releaseSample = 0;
        }
        else
        {
            const double newStart = note->startBeat;
            const double newEnd = note->getSoundingEndBeat();

            // Exact comparison works because the voice stored copies of these same values; a
            // difference means the note was edited.
            if (newStart == voice.startBeat && newEnd == voice.endBeat)
            {
                // An end exactly at the block end is left to the next block.
                if (block.endBeat > voice.endBeat)
                    releaseSample = block.sampleOf (voice.endBeat);
            }
            else if (newStart <= block.startBeat && block.startBeat < newEnd)
            {
                voice.startBeat = newStart;
                voice.endBeat = newEnd;

                if (block.endBeat > newEnd)
                    releaseSample = block.sampleOf (newEnd);
            }
            else
            {
                // Once freed, the note can be struck again by the strike pass if its new start
                // lies in this block.
                releaseSample = 0;
            }
        }

        if (releaseSample < 0)
            continue;

        addNoteOff (out, releaseSample, kMonoChannel, voice.noteNumber,
                    note != nullptr ? clampedReleaseVelocity (note->releaseVelocity) : 0);
        voice.active = false;
        voice.noteId = -1;
        anyReleased = true;
    }

    if (anyReleased)
        recountMonoVoices();
}

// Returns the lowest free slot. If none is free, it ends the voice with the earliest start, the
// lower index winning ties, and reports the note-off sample in stealSample, which otherwise stays
// -1. The caller must then fill the slot.
int NoteMidiEngine::pickMonoSlot (juce::MidiBuffer& out, int sample, int& stealSample)
{
    stealSample = -1;

    for (int i = 0; i < kNumMonoSlots; ++i)
        if (! monoSlots[(size_t) i].active)
            return i;

    int victim = 0;

    for (int i = 1; i < kNumMonoSlots; ++i)
        if (monoSlots[(size_t) i].startBeat < monoSlots[(size_t) victim].startBeat)
            victim = i;

    auto& voice = monoSlots[(size_t) victim];
    // never before the stolen voice's own note-on in this block, or its note would hang
    stealSample = std::max (sample, voice.noteOnSample);
    addNoteOff (out, stealSample, kMonoChannel, voice.noteNumber, 0);
    voice.active = false;
    voice.noteId = -1;
    return victim;
}

// Ranks the voices by pitch points first, then later start, then higher id: a note with pitch
// points from beat 1 leads a plain one from beat 2. Returns a note id rather than a slot, or -1 if
// no voice qualifies.
int NoteMidiEngine::pickMonoLeader (NoteListView notes, int atSample) const noexcept
{
    int bestSlot = -1;
    bool bestHasPitch = false;

    for (int i = 0; i < kNumMonoSlots; ++i)
    {
        const auto& voice = monoSlots[(size_t) i];

        // a voice struck in this block leads only from the sample of its own start bend (one
        // before its note-on), so it cannot bend the other voices before it sounds
        if (! voice.active || voice.noteOnSample - 1 > atSample)
            continue;

        const Note* note = findNote (notes, voice.noteId);
        const bool hasPitch = note != nullptr && ! note->pitchPoints.empty();

        if (bestSlot < 0)
        {
            bestSlot = i;
            bestHasPitch = hasPitch;
            continue;
        }

        const auto& best = monoSlots[(size_t) bestSlot];
        bool wins;

        if (hasPitch != bestHasPitch)
            wins = hasPitch;
        else if (voice.startBeat != best.startBeat)
            wins = voice.startBeat > best.startBeat;
        else
            wins = voice.noteId > best.noteId;

        if (wins)
        {
            bestSlot = i;
            bestHasPitch = hasPitch;
        }
    }

    return bestSlot >= 0 ? monoSlots[(size_t) bestSlot].noteId : -1;
}
