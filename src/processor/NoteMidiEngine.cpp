/*
 * Decides what one audio block needs (silencing after a mode switch, stopping, or rendering the
 * current path) and carries the resulting messages to the buffer. The add helpers only stage
 * messages; flushStaged sorts them by sample and writes them out, so an entry point must end with
 * a flush. The voice slots remember what sounds and on which note number, which is why note-offs
 * have to be staged before a slot is cleared. hasPreviousBlock and lastBlockEndBeat tie successive
 * blocks together: isJump reads them to tell a continuing transport from one that moved or
 * restarted.
 */
#include "processor/NoteMidiEngine.h"

#include "model/ClampToInt.h"
#include "ui/foundation/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Blocks spanning less than this many beats get no update steps, and their events all fall on
// sample 0.
constexpr double kMinBlockBeats = 0.0001;
constexpr juce::uint32 kPathTraceIntervalMs = 1000;

/** Round to nearest, ties to even, independent of the floating-point rounding mode a host may
    have left behind. */
double roundHalfEven (double x) noexcept
{
    // std::round takes halves away from zero, so a distance of exactly 0.5 marks a tie. Halving,
    // rounding and doubling then gives the even neighbour: 2.5 becomes 1.25, 1, then 2, while 3.5
    // becomes 1.75, 2, then 4.
    const double r = std::round (x);

    if (std::abs (r - x) == 0.5)
        return 2.0 * std::round (x * 0.5);

    return r;
}

int bendFromSteps (double steps) noexcept
{
    // NaN fits no range check, so it is turned into "no bend" before the clamp.
    if (std::isnan (steps))
        return NoteMidiEngine::kBendCentre;

    // A full upward bend reaches 8192 + 8192 = 16384, one more than 14 bits hold, so the top is
    // limited to 16383; a full downward bend gives exactly 0.
    return clampToInt ((double) NoteMidiEngine::kBendCentre + steps, 0, NoteMidiEngine::kBendMax);
}

double clampedRange (int semitones) noexcept
{
    return (double) juce::jlimit (NoteMidiEngine::kMinBendRange, NoteMidiEngine::kMaxBendRange, semitones);
}
} // namespace

//==============================================================================
int NoteMidiEngine::Block::sampleOf (double beat) const noexcept
{
    const double span = beats();

    // Written as a negated comparison so that a NaN or backward span also ends here, before the
    // division.
    if (! (span > kMinBlockBeats))
        return 0;

    // Linear mapping: beat 1.25 in a block from 1.0 to 1.5 with 512 samples lands on sample 256.
    const double s = (beat - startBeat) / span * numSamples;

    if (! (s >= 0.0))
        return 0;

    // Compared as doubles before the cast, since converting a double beyond the int range is
    // undefined. A beat at or past the block's end goes to the last sample.
    if (s >= (double) (numSamples - 1))
        return numSamples - 1;

    return (int) s;
}

NoteMidiEngine::StepGrid::StepGrid (const Block& block) noexcept
{
    // Leaves steps at 0, so a loop over the grid does nothing for such a block.
    if (! (block.beats() >= kMinBlockBeats))
        return;

    // One step per started 32 samples, at most 16. 100 samples give 4 steps of 25; 2048 samples
    // give 16 steps of 128. At least one sample is required, otherwise steps would be 0 and the
    // next line would divide by it.
    steps = std::min (kMaxUpdateSteps, (block.numSamples + 31) / 32);
    stepLength = std::max (1, block.numSamples / steps);
}

int NoteMidiEngine::StepGrid::firstStepAtOrAfter (int sample) const noexcept
{
    // Division rounded up: with steps of 32, sample 33 gives step 2, at sample 64. Past the last
    // step the result is steps, which serves as an end marker.
    const int step = (std::max (0, sample) + stepLength - 1) / stepLength;
    return std::min (step, steps);
}

//==============================================================================
NoteMidiEngine::NoteMidiEngine() = default;

double NoteMidiEngine::setPitchBendRange (int semitones) noexcept
{
    const double r = clampedRange (semitones);

    // Compared after clamping, so asking for 200 while the range is already 96 does not trigger
    // another set-up.
    if (r != mpeBendRange)
    {
        mpeBendRange = r;
        setupSent = false;
    }

    return r;
}

double NoteMidiEngine::setMonoBendRange (int semitones) noexcept
{
    const double r = clampedRange (semitones);

    if (r != monoBendRange)
    {
        monoBendRange = r;
        setupSent = false;
    }

    return r;
}

void NoteMidiEngine::setManagerBendRange (int semitones) noexcept
{
    const double r = clampedRange (semitones);

    if (r != managerBendRange)
    {
        managerBendRange = r;
        setupSent = false;
    }
}

void NoteMidiEngine::setManagerWheelEnabled (bool enabled) noexcept
{
    if (enabled != managerWheelEnabled)
    {
        managerWheelEnabled = enabled;
        setupSent = false;
    }
}

void NoteMidiEngine::setOutputMode (int mode) noexcept
{
    // Clamped before the comparison, so a stored 2 equals mode 1 and does not cut sounding voices.
    mode = clampOutputMode (mode);

    if (mode != outputMode)
    {
        // There is no buffer here to send note-offs into, so the flag leaves the release to the
        // next block. It stays set even if the mode is switched back before then.
        outputMode = mode;
        outputModeChanged = true;
    }
}

void NoteMidiEngine::prepare() noexcept
{
    reset();
    setupSent = false;
    // A negative end beat means "no position to compare with", which isJump treats as continuous
    // if a previous block is still noted.
    lastBlockEndBeat = -1.0;
}

void NoteMidiEngine::reset() noexcept
{
    mpeSlots.fill (MpeVoiceSlot {});
    nextMpeSlot = 0;
    publishVoiceCount (0);
}

void NoteMidiEngine::releaseAllVoices (juce::MidiBuffer& out)
{
    // The channel follows from the slot index, so each MPE note-off reaches the member channel its
    // note was struck on.
    for (int i = 0; i < kNumMpeSlots; ++i)
    {
        auto& voice = mpeSlots[(size_t) i];

        if (voice.active)
            addNoteOff (out, 0, mpeChannelOf (i), voice.noteNumber, 0);

        voice.active = false;
        voice.noteId = -1;
    }

    for (auto& voice : monoSlots)
    {
        if (voice.active)
            addNoteOff (out, 0, 1, voice.noteNumber, 0);

        voice.active = false;
        voice.noteId = -1;
    }

    publishVoiceCount (0);
    // Makes isJump report a jump for the next playing block.
    hasPreviousBlock = false;
    lastBlockEndBeat = -1.0;

    flushStaged (out);
}

//==============================================================================
// audio thread: no allocation, no waiting
void NoteMidiEngine::renderBlock (juce::MidiBuffer& out, NoteListView notes,
                                  double startBeat, double endBeat, int numSamples, bool playing)
{
    renderStaged (out, notes, startBeat, endBeat, numSamples, playing);
    flushStaged (out);
}

void NoteMidiEngine::renderStaged (juce::MidiBuffer& out, NoteListView notes,
                                   double startBeat, double endBeat, int numSamples, bool playing)
{
    // A block without samples has no position for a message: everything waits for the next one.
    if (numSamples < 1)
        return;

    // Handled before the play state is looked at, so a switch made while stopped is sent too. Both
    // paths are silenced because the mode alone no longer tells which one has voices sounding.
    if (outputModeChanged)
    {
        outputModeChanged = false;
        sendMonoAllNotesOff (out);
        sendMpeAllNotesOff (out);
        hasPreviousBlock = false;
        setupSent = false;
        lastBlockEndBeat = -1.0;
    }

    if (! playing)
    {
        // Voices are released once, on the first stopped block; clearing the flag keeps the
        // following stopped blocks silent.
        if (hasPreviousBlock)
        {
            if (outputMode == kMonoBendMode)
                sendMonoAllNotesOff (out);
            else
                releaseMpeVoices (out);

            hasPreviousBlock = false;
            lastBlockEndBeat = -1.0;
        }

        return;
    }

    // A transport that reports no position cannot be placed on the timeline.
    if (! std::isfinite (startBeat) || ! std::isfinite (endBeat))
        return;

    const bool monoBend = outputMode == kMonoBendMode;
    tracePath (monoBend);

    Block block;
    block.startBeat = startBeat;
    block.endBeat = endBeat;
    block.numSamples = numSamples;

    if (monoBend)
        renderMonoBend (out, notes, block);
    else
        renderMpe (out, notes, block);
}

void NoteMidiEngine::allNotesOff (juce::MidiBuffer& out)
{
    if (outputMode == kMonoBendMode)
        sendMonoAllNotesOff (out);
    else
        sendMpeAllNotesOff (out);

    bendRangesSent = false;
    lastBlockEndBeat = -1.0;
    hasPreviousBlock = false;

    flushStaged (out);
}

// Unlike sendMpeAllNotesOff, this keeps the slot rotation and each slot's last sent values and
// only ends the voices.
void NoteMidiEngine::releaseMpeVoices (juce::MidiBuffer& out)
{
    for (int i = 0; i < kNumMpeSlots; ++i)
    {
        auto& voice = mpeSlots[(size_t) i];

        if (! voice.active)
            continue;

        addNoteOff (out, 0, mpeChannelOf (i), voice.noteNumber, 0);
        voice.active = false;
        voice.noteId = -1;
    }

    publishVoiceCount (0);

    flushStaged (out);
}

void NoteMidiEngine::sendMpeAllNotesOff (juce::MidiBuffer& out)
{
    for (int i = 0; i < kNumMpeSlots; ++i)
        if (mpeSlots[(size_t) i].active)
            addNoteOff (out, 0, mpeChannelOf (i), mpeSlots[(size_t) i].noteNumber, 0);

    // Must follow the note-offs: it wipes the note numbers they are built from.
    reset();

    flushStaged (out);
}

void NoteMidiEngine::sendMonoAllNotesOff (juce::MidiBuffer& out)
{
    for (auto& voice : monoSlots)
    {
        if (! voice.active)
            continue;

        addNoteOff (out, 0, 1, voice.noteNumber, 0);
        voice.active = false;
        voice.noteId = -1;
    }

    // Controller 123 is MIDI's All Notes Off; it goes out even when no slot is active.
    addController (out, 0, 1, 123, 0);
    monoLastBend = kBendCentre;
    monoLastPressure = 0;
    monoLastSlide = 64;
    monoLastPan = 64;
    publishVoiceCount (0);

    flushStaged (out);
}

void NoteMidiEngine::releaseTriggerSlotVoices (juce::MidiBuffer& out, int sample, int triggerSlot)
{
    int released = 0;

    for (int i = 0; i < kNumMpeSlots; ++i)
    {
        auto& voice = mpeSlots[(size_t) i];

        if (! voice.active || Note::triggerSlotOfId (voice.noteId) != triggerSlot)
            continue;

        addNoteOff (out, std::max (0, sample), mpeChannelOf (i), voice.noteNumber, 0);
        voice.active = false;
        voice.noteId = -1;
        ++released;
    }

    // Lowers the published count by the voices just ended, never below zero.
    publishVoiceCount (std::max (0, activeVoiceCount.load() - released));

    flushStaged (out);
}

//==============================================================================
int NoteMidiEngine::mpeBendOf (double semitones) const noexcept
{
    // One semitone at a range of 48 is 170.67 steps, rounded to 171, giving 8363.
    return bendFromSteps (roundHalfEven (semitones / mpeBendRange * kBendCentre));
}

int NoteMidiEngine::monoBendOf (double semitones) const noexcept
{
    // Truncates toward zero, so equal bends up and down move equally far: one semitone at a range
    // of 12 is 682 steps, giving 8874 or 7510.
    return bendFromSteps (std::trunc (semitones / monoBendRange * kBendCentre));
}

int NoteMidiEngine::sevenBitTruncated (double unitValue) noexcept
{
    // Expects a value on a 0..1 scale, whereas sevenBitRounded takes one already on the 0..127
    // scale.
    return clampToInt (unitValue * 127.0, 0, 127);
}

int NoteMidiEngine::sevenBitRounded (double value) noexcept
{
    return clampToInt (roundHalfEven (value), 0, 127);
}

int NoteMidiEngine::clampedVelocity (double velocity) noexcept
{
    // The floor is 1 because a MIDI note-on with velocity 0 means note-off.
    return clampToInt (velocity, 1, 127);
}

int NoteMidiEngine::clampedReleaseVelocity (int velocity) noexcept
{
    return juce::jlimit (0, 127, velocity);
}

int NoteMidiEngine::clampedNoteNumber (int noteNumber) noexcept
{
    return juce::jlimit (0, 127, noteNumber);
}

//==============================================================================
void NoteMidiEngine::addShort (juce::MidiBuffer& out, int sample, int status, int data1)
{
    // A full stage is written out early to make room; flushStaged copes with later messages that
    // belong before those already written.
    if (numStaged == kStageCapacity)
        flushStaged (out);

    // The mask keeps the data byte below 0x80, where status bytes begin. The third byte is padding
    // that the size of 2 keeps out of the buffer.
    staged[(size_t) numStaged++] = { sample, 2, { (juce::uint8) status, (juce::uint8) (data1 & 0x7F), 0 } };
}

void NoteMidiEngine::addShort (juce::MidiBuffer& out, int sample, int status, int data1, int data2)
{
    if (numStaged == kStageCapacity)
        flushStaged (out);

    staged[(size_t) numStaged++] = { sample, 3, { (juce::uint8) status, (juce::uint8) (data1 & 0x7F),
                                                  (juce::uint8) (data2 & 0x7F) } };
}

void NoteMidiEngine::flushStaged (juce::MidiBuffer& out)
{
    if (numStaged == 0)
        return;

    // Stable insertion sort: the messages come in short ascending runs, so it is near linear,
    // and it allocates nothing (std::stable_sort may).
    for (int i = 1; i < numStaged; ++i)
    {
        const auto message = staged[(size_t) i];
        int j = i;

        // The strict comparison never moves a message past one at the same sample, which keeps
        // their add order, such as expression ahead of its note-on.
        while (j > 0 && staged[(size_t) j - 1].sample > message.sample)
        {
            staged[(size_t) j] = staged[(size_t) j - 1];
            --j;
        }

        staged[(size_t) j] = message;
    }

    // Appending is valid only if nothing in the buffer is later than the first staged message;
    // equal times are fine, as new events go last there. Otherwise addEvent finds each place.
    if (out.isEmpty() || out.getLastEventTime() <= staged[0].sample)
    {
        // Everything goes after what the buffer holds: append in its own layout (sample as
        // int32, size as uint16, then the bytes), the layout addEvent writes. The caller sizes
        // the buffer, so this does not allocate.
        size_t totalBytes = 0;

        // A three-byte message takes 4 + 2 + 3 = 9 bytes, so later records may start at odd
        // addresses and need the unaligned writes below.
        for (int i = 0; i < numStaged; ++i)
            totalBytes += sizeof (juce::int32) + sizeof (juce::uint16) + staged[(size_t) i].size;

        auto& raw = out.data;
        const int oldSize = raw.size();
        raw.resize (oldSize + (int) totalBytes);
        // Fetched after the resize, which may move the storage.
        auto* d = raw.getRawDataPointer() + oldSize;

        for (int i = 0; i < numStaged; ++i)
        {
            const auto& message = staged[(size_t) i];
            juce::writeUnaligned<juce::int32> (d, (juce::int32) message.sample);
            d += sizeof (juce::int32);
            juce::writeUnaligned<juce::uint16> (d, (juce::uint16) message.size);
            d += sizeof (juce::uint16);
            std::memcpy (d, message.bytes, message.size);
            d += message.size;
        }
    }
    else
    {
        for (int i = 0; i < numStaged; ++i)
            out.addEvent (staged[(size_t) i].bytes, staged[(size_t) i].size, staged[(size_t) i].sample);
    }

    numStaged = 0;
}

void NoteMidiEngine::addPitchBend (juce::MidiBuffer& out, int sample, int channel, int value)
{
    const int v = juce::jlimit (0, kBendMax, value);
    // The low seven bits go first: the centre 8192 is sent as 0, 64. Channel 2 gives status 0xE1.
    addShort (out, sample, 0xE0 | ((channel - 1) & 0x0F), v & 0x7F, (v >> 7) & 0x7F);
}

void NoteMidiEngine::addController (juce::MidiBuffer& out, int sample, int channel, int controller, int value)
{
    addShort (out, sample, 0xB0 | ((channel - 1) & 0x0F), controller, juce::jlimit (0, 127, value));
}

void NoteMidiEngine::addPressure (juce::MidiBuffer& out, int sample, int channel, int value)
{
    addShort (out, sample, 0xD0 | ((channel - 1) & 0x0F), juce::jlimit (0, 127, value));
}

void NoteMidiEngine::addNoteOn (juce::MidiBuffer& out, int sample, int channel, int noteNumber, int velocity)
{
    addShort (out, sample, 0x90 | ((channel - 1) & 0x0F), noteNumber, juce::jlimit (1, 127, velocity));
}

void NoteMidiEngine::addNoteOff (juce::MidiBuffer& out, int sample, int channel, int noteNumber, int velocity)
{
    addShort (out, sample, 0x80 | ((channel - 1) & 0x0F), noteNumber, juce::jlimit (0, 127, velocity));
}

//==============================================================================
const Note* NoteMidiEngine::findNote (NoteListView notes, int noteId) noexcept
{
    for (const auto& note : notes)
        if (note.id == noteId)
            return &note;

    return nullptr;
}

void NoteMidiEngine::publishVoiceCount (int count) noexcept
{
    // the editor's timer reads it to warn when more voices sound than a zone can hold
    activeVoiceCount.exchange (count);
}

void NoteMidiEngine::recountMpeVoices() noexcept
{
    // Counted afresh from the slots, so starts, steals and releases within a block need no running
    // tally.
    publishVoiceCount ((int) std::count_if (mpeSlots.begin(), mpeSlots.end(),
                                            [] (const MpeVoiceSlot& s) { return s.active; }));
}

void NoteMidiEngine::recountMonoVoices() noexcept
{
    publishVoiceCount ((int) std::count_if (monoSlots.begin(), monoSlots.end(),
                                            [] (const MonoVoiceSlot& s) { return s.active; }));
}

bool NoteMidiEngine::isJump (const Block& block, bool allowHalfBlockStepBack) const noexcept
{
    if (! hasPreviousBlock)
        return true;

    // no previous position to compare with (after prepare): carry on without a re-strike
    if (lastBlockEndBeat < 0.0)
        return false;

    // Positive when the transport skipped ahead, negative when it went back.
    const double step = block.startBeat - lastBlockEndBeat;

    // With a block of 0.04 beats, a step back of 0.03 exceeds the 0.02 limit and is a jump, though
    // the general 0.1 tolerance below would let it pass.
    if (allowHalfBlockStepBack && step < -std::max (0.5 * block.beats(), 0.001))
        return true;

    return std::abs (step) > 0.1;
}

void NoteMidiEngine::tracePath (bool monoBend)
{
    auto& log = TraceLog::get();

    if (! log.enabled.load())
        return;

    const auto path = (size_t) (monoBend ? 1 : 0);
    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned subtraction stays right when the millisecond counter wraps. pathTraced lets the
    // first line through even if the counter is still near zero.
    if (pathTraced[path] && now - lastPathTraceMs[path] <= kPathTraceIntervalMs)
        return;

    pathTraced[path] = true;
    lastPathTraceMs[path] = now;
    log.write (monoBend ? "ENG path=MonoBend" : "ENG path=MPE");
}
