/*
 * Turns incoming MIDI, one audio block at a time, into finished notes with expression curves.
 * processBlock updates the key state, opens notes for keys held when a take starts, splits open
 * notes when the transport jumps back and closes them when it stops, then passes the block's
 * events to handleEvent. There a note-on opens a voice or plain slot, controllers append points in
 * absolute beats, and a note-off fills the shared scratchNote and pushes it to the ring. Take
 * start and loop wrap must run before the events, because those act on the voices these steps
 * leave open.
 */
#include "processor/MidiTakeRecorder.h"

#include "processor/NoteMidiEngine.h"
#include "ui/foundation/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Scales the wheel's distance from its centre, 8192, to -1 up to just under 1: 16383 gives 8191 /
// 8192.
constexpr double kBendScale = 1.0 / 8192.0;
// Gaps are in beats, changes in the curve's own units. Reaching either limit keeps a point, so
// slow drifts are sampled by time and quick jumps by size.
constexpr double kHighSampleGap = 0.005, kHighSampleChange = 0.005;
constexpr double kStandardGap = 0.015, kStandardChange = 0.02;
constexpr double kPitchGap = 0.015, kMemberPitchChange = 0.01;

void reserveCurves (Note& n)
{
    n.pitchPoints.reserve ((size_t) MidiTakeRecorder::kReservedPoints);
    n.pressurePoints.reserve ((size_t) MidiTakeRecorder::kReservedPoints);
    n.slidePoints.reserve ((size_t) MidiTakeRecorder::kReservedPoints);
    n.panPoints.reserve ((size_t) MidiTakeRecorder::kReservedPoints);
}

// Maps beat times to 0..1 along the note: with a start at beat 8 and a length of 2, a point at
// beat 8.5 lands at 0.25. Points outside the note clamp to its ends. The length must be above
// zero, which finishVoice ensures through kMinLength.
void fillCurve (const MidiTakeRecorder::PointList& in, CurvePointList& out, double start, double length) noexcept
{
    out.clear();

    for (const auto& p : in)
        out.emplace_back (std::clamp ((p.time - start) / length, 0.0, 1.0), p.value);
}
} // namespace

void MidiTakeRecorder::RecordVoice::reset() noexcept
{
    active = false;
    channel = 0;
    note = 0;
    velocity = 0;
    startBeat = 0.0;
    pitchOffset = 0.0;
    pitchPoints.clear();
    pressurePoints.clear();
    slidePoints.clear();
    panPoints.clear();
}

MidiTakeRecorder::MidiTakeRecorder (TraceLog* trace)
    : traceLog (trace != nullptr ? trace : &TraceLog::get())
{
    // Storage is taken here, before any block runs, so the first 2048 points of each curve need no
    // allocation while recording.
    for (auto& v : recordVoices)
    {
        v.pitchPoints.reserve ((size_t) kReservedPoints);
        v.pressurePoints.reserve ((size_t) kReservedPoints);
        v.slidePoints.reserve ((size_t) kReservedPoints);
        v.panPoints.reserve ((size_t) kReservedPoints);
    }

    reserveCurves (scratchNote);
    ccWatchList.reserve ((size_t) kMaxWatched);
}

//==================================================================================================
void MidiTakeRecorder::appendEvent (PointList& list, double t, double v, double minGap, double minChange) noexcept
{
    // The first point is stored unconditionally, because the spacing tests below compare with
    // list.back().
    if (list.empty())
    {
        list.push_back ({ t, v });
        return;
    }

    // At the cap every second point goes, keeping indices 0, 2, 4 and so on: 24000 points become
    // 12000. The start value survives and the curve still covers its span at half the density.
    // Copying forward in place works because the write index never passes the read index.
    if (list.size() >= (size_t) kMaxPoints)
    {
        size_t kept = 0;

        for (size_t i = 0; i < list.size(); i += 2)
            list[kept++] = list[i];

        list.resize (kept);
    }

    const double dt = t - list.back().time;
    const double dv = std::abs (v - list.back().value);

    // Within 0.003 beats of the last point, the new sample overwrites it, so a burst of messages
    // leaves its latest value. The size test protects the first point, which holds the value at
    // the note's start; a close sample that differs enough is then appended beside it instead.
    if (dt < kReplaceWindow && list.size() >= 2)
        list.back() = { t, v };
    else if (dt >= minGap || dv >= minChange)
        list.push_back ({ t, v });
}

// A curve is copied only when its switch is on and some point strays from neutral, which is 0 for
// pitch and pressure and 0.5 for slide and pan. Otherwise the note's list and flag stay as they
// were, so the caller must hand in a note that has been reset.
void MidiTakeRecorder::buildNoteCurves (const RecordVoice& voice, Note& note, double length,
                                        bool pressure, bool slide, bool pan, bool pitch) noexcept
{
    const double start = voice.startBeat;
    bool any = false;

    if (pitch && std::any_of (voice.pitchPoints.begin(), voice.pitchPoints.end(),
                              [] (const auto& p) { return std::abs (p.value) > 0.005; }))
    {
        fillCurve (voice.pitchPoints, note.pitchPoints, start, length);
        any = true;
    }

    // Pressure only rises from 0, so no absolute value is needed. A single step, 1 / 127 or about
    // 0.008, still counts as none; two steps count as played.
    if (pressure && std::any_of (voice.pressurePoints.begin(), voice.pressurePoints.end(),
                                 [] (const auto& p) { return p.value > 0.01; }))
    {
        fillCurve (voice.pressurePoints, note.pressurePoints, start, length);
        note.pressureEdited = true;
        any = true;
    }

    // A controller resting at 64 gives 64 / 127, about 0.504, which the 0.01 margin treats as
    // centred; 65 gives about 0.512 and counts as movement.
    if (slide && std::any_of (voice.slidePoints.begin(), voice.slidePoints.end(),
                              [] (const auto& p) { return std::abs (p.value - 0.5) > 0.01; }))
    {
        fillCurve (voice.slidePoints, note.slidePoints, start, length);
        note.slideEdited = true;
        any = true;
    }

    if (pan && std::any_of (voice.panPoints.begin(), voice.panPoints.end(),
                            [] (const auto& p) { return std::abs (p.value - 0.5) > 0.01; }))
    {
        fillCurve (voice.panPoints, note.panPoints, start, length);
        note.panEdited = true;
        any = true;
    }

    if (any)
        note.recordedExpression = true;
}

// The sample position is scaled into beats, then shifted by the offset at the block's tempo: -20
// ms at 120 BPM moves an event 0.04 beats earlier. The shifted beat is held at 0 or later, and a
// block of zero samples is divided by 1. The offset is loaded once, so the test and the sum use
// the same value.
double MidiTakeRecorder::eventBeat (const Block& block, int sample) const noexcept
{
    double beat = block.startBeat + (double) sample / (double) std::max (1, block.numSamples) * block.blockBeats;
    const int offset = recordOffsetMs.load();

    if (offset != 0 && block.tempoBpm > 0.0)
        beat = std::max (0.0, beat + offset * 0.001 * block.tempoBpm / 60.0);

    return beat;
}

// A positive recordBendRange overrides everything. Otherwise the output mode picks the mono or the
// MPE range, and 48 stands in when that range is not positive.
int MidiTakeRecorder::getMpeBendRange (const Block& block) const noexcept
{
    if (recordBendRange > 0)
        return recordBendRange;

    const int range = NoteMidiEngine::isMonoBendOutput (block.midiOutputMode) ? block.monoBendRange : block.mpePitchBendRange;
    return range > 0 ? range : 48;
}

//==================================================================================================
MidiTakeRecorder::RecordVoice* MidiTakeRecorder::findRecordVoice (int channel, int note) noexcept
{
    // Slot order decides between duplicates: if one key has two open voices on a channel, the
    // lower slot is returned.
    for (auto& v : recordVoices)
        if (v.active && v.channel == channel && v.note == note)
            return &v;

    return nullptr;
}

// Channel-wide pressure and controllers go to the newest note on the channel. The strict
// comparison keeps the lower slot when two voices began on the same beat.
MidiTakeRecorder::RecordVoice* MidiTakeRecorder::latestRecordVoiceOnChannel (int channel) noexcept
{
    RecordVoice* best = nullptr;

    for (auto& v : recordVoices)
        if (v.active && v.channel == channel && (best == nullptr || v.startBeat > best->startBeat))
            best = &v;

    return best;
}

// Null means all 32 voices are sounding. Callers differ then: a take start or a channel 1 note-on
// goes without a voice, while the other channels close the oldest one and reuse it.
MidiTakeRecorder::RecordVoice* MidiTakeRecorder::freeRecordVoice() noexcept
{
    for (auto& v : recordVoices)
        if (! v.active)
            return &v;

    return nullptr;
}

// Seeds each list with one point at the start beat, so every curve has a value at position 0 and
// the loop wrap can write to back(). reset comes first, as it would wipe anything set before it.
void MidiTakeRecorder::startVoice (RecordVoice& v, int channel, int note, int velocity, double beat, double pitchOffset) noexcept
{
    v.reset();
    v.active = true;
    v.channel = channel;
    v.note = note;
    v.velocity = velocity;
    v.startBeat = beat;
    v.pitchOffset = pitchOffset;
    // A bend already held becomes the note's first pitch value: 2 semitones of global bend plus an
    // offset of 0.5 starts it at 2.5.
    v.pitchPoints.push_back ({ beat, globalRecordBend + pitchOffset });
    v.pressurePoints.push_back ({ beat, 0.0 });
    v.slidePoints.push_back ({ beat, 0.5 });
    v.panPoints.push_back ({ beat, 0.5 });
}

// With committing off, the finished note is dropped here, but its voice or slot is still closed by
// the caller as usual.
void MidiTakeRecorder::pushRecordedNote() noexcept
{
    if (recordingCommitEnabled.load())
        recordedNoteRing.push (scratchNote);
}

namespace
{
// scratchNote is reused for every note. Without this step, a note played without bend or pressure
// would carry the curves and edited flags of the one before.
void resetToRecordedDefaults (Note& n) noexcept
{
    // A fresh note's values, keeping the curve lists' storage.
    n.microPitch = 0.0;
    n.pitchPoints.clear();
    n.pressurePoints.clear();
    n.slidePoints.clear();
    n.panPoints.clear();
    n.pressureEdited = n.slideEdited = n.panEdited = false;
    n.releaseVelocity = 64;
    n.playEndBeat = -1.0;
    n.curveOriginBeat = -1.0;
    n.id = 0;
    n.recordedExpression = false;
}
} // namespace

// Builds and pushes the note but leaves the voice active: callers must reset it or start it again.
// The length is held between kMinLength and maxLength, so a voice from beat 4 ending at 4.01, or
// even before 4, becomes 0.0625 beats long. A negative releaseVelocity means none was given and
// keeps the default of 64.
void MidiTakeRecorder::finishVoice (RecordVoice& v, double endBeat, double maxLength, int releaseVelocity) noexcept
{
    const double length = std::clamp (endBeat - v.startBeat, kMinLength, maxLength);
    resetToRecordedDefaults (scratchNote);
    scratchNote.noteNumber = v.note;
    scratchNote.startBeat = v.startBeat;
    scratchNote.lengthBeats = length;
    scratchNote.velocity = v.velocity;

    if (releaseVelocity >= 0)
        scratchNote.releaseVelocity = releaseVelocity;

    // The switches are read when the note ends. Points are gathered whatever they say, so turning
    // one on during a note still yields its whole curve.
    buildNoteCurves (v, scratchNote, length, recordPressure.load(), recordSlide.load(), recordPan.load(), recordPitch.load());
    pushRecordedNote();
}

// Leaves p.active alone, so the loop wrap can keep the slot open while a note-off or the end of
// the take clears it.
void MidiTakeRecorder::finishPlain (PlainNote& p, double endBeat, double maxLength) noexcept
{
    resetToRecordedDefaults (scratchNote);
    scratchNote.noteNumber = p.note;
    scratchNote.startBeat = p.startBeat;
    scratchNote.lengthBeats = std::clamp (endBeat - p.startBeat, kMinLength, maxLength);
    scratchNote.velocity = p.velocity;
    pushRecordedNote();
}

bool MidiTakeRecorder::traceOn() const noexcept
{
    return traceLog != nullptr && traceLog->enabled.load();
}

void MidiTakeRecorder::trace (const char* text) noexcept
{
    if (traceOn())
        traceLog->write (text);
}

// Applies to pressure, slide and pan; pitch has limits of its own. handleEvent asks for it at each
// event, so the switch also takes effect inside a sounding note.
double MidiTakeRecorder::expressionGap() const noexcept
{
    return captureHighSample.load() ? kHighSampleGap : kStandardGap;
}

double MidiTakeRecorder::expressionChange() const noexcept
{
    return captureHighSample.load() ? kHighSampleChange : kStandardChange;
}

//==================================================================================================
void MidiTakeRecorder::setArmedCcLanes (const std::vector<ArmedCcLane>& lanes)
{
    // The audio thread only tries this lock, so the copy never makes it wait; the list keeps the
    // storage reserved at construction and does not allocate up to kMaxWatched lanes.
    const std::lock_guard<std::mutex> lock (watchLock);
    // Lanes beyond the first 1024 are left out.
    ccWatchList.assign (lanes.begin(), lanes.begin() + (std::ptrdiff_t) std::min (lanes.size(), (size_t) kMaxWatched));
}

//==================================================================================================
void MidiTakeRecorder::processBlock (const Block& block) noexcept
{
    const bool armed = recordMidiNotes.load();
    const bool recordingNow = armed && block.effectivePlaying;
    const bool expressive = recordExpressive.load();
    restruckCount = 0;

    // 1. The watch list, when the message thread is not editing it.
    if (watchLock.try_lock())
    {
        // ccWatch is the audio thread's own copy, which captureCc reads without the lock. When the
        // lock is busy, the block carries on with the copy taken earlier.
        ccWatchCount = (int) std::min (ccWatchList.size(), (size_t) kMaxWatched);
        std::copy_n (ccWatchList.begin(), ccWatchCount, ccWatch.begin());
        watchLock.unlock();
    }

    // 2. Arming forgets keys and notes from before.
    if (armed && ! wasArmed)
    {
        for (auto& k : recordKeyState) k.down = false;
        for (auto& p : plainRecordNotes) p.active = false;
    }

    wasArmed = armed;

    // 3. Key state.
    std::array<bool, 128> downBefore {};

    // The state before this block's events is kept for step 4, which strikes only keys down both
    // before and after them. A key first pressed in this block is recorded by its own note-on in
    // step 9, and would otherwise start twice.
    for (size_t i = 0; i < 128; ++i)
        downBefore[i] = recordKeyState[i].down;

    if (block.hostMidi != nullptr)
    {
        for (const auto metadata : *block.hostMidi)
        {
            const auto m = metadata.getMessage();

            // JUCE reports a note-on with velocity 0 as a note-off, so that form releases the key
            // too. The state is indexed by note alone: the same note on two channels shares one
            // entry, and the latest note-on sets its channel and velocity.
            if (m.isNoteOn())
            {
                noteOnsSeen.fetch_add (1);
                recordKeyState[(size_t) m.getNoteNumber()] = { true, m.getVelocity(), m.getChannel() };
            }
            else if (m.isNoteOff())
            {
                noteOffsSeen.fetch_add (1);
                recordKeyState[(size_t) m.getNoteNumber()].down = false;
            }
        }
    }

    // 4. Take start: keys already held are recorded from here and struck again.
    if (recordingNow && ! wasRecording)
    {
        // With -1 here, the wrap test below is skipped in the first block and cannot compare
        // against a previous take.
        globalRecordBend = 0.0;
        lastRecordBeat = -1.0;

        for (int note = 0; note < 128; ++note)
        {
            auto& key = recordKeyState[(size_t) note];

            if (! (downBefore[(size_t) note] && key.down))
                continue;

            const int channel = (key.channel >= 1 && key.channel <= 16) ? key.channel : 1;

            if (expressive)
            {
                if (auto* v = freeRecordVoice())
                {
                    const int bendChannel = std::clamp (key.channel, 1, 16);
                    // Scales the last forwarded bend to semitones: 0.25 with a range of 48 gives
                    // 12. A key already bent when the take starts is thus recorded at that pitch.
                    const double offset = block.channelBend != nullptr
                                              ? (double) block.channelBend[bendChannel - 1] * getMpeBendRange (block)
                                              : 0.0;
                    startVoice (*v, key.channel, note, key.velocity, block.startBeat, offset);

                    if (key.channel == 1)
                    {
                        takeStartCount.fetch_add (1);
                        takeStartVoiceCount.fetch_add (1);
                        lastTakeStartKey.store (note + 256);
                    }
                    else
                    {
                        lastTakeStartKey.store (note + key.channel * 256);
                    }
                }
            }
            else
            {
                plainRecordNotes[(size_t) note] = { true, note, key.velocity, block.startBeat };
                takeStartCount.fetch_add (1);
                takeStartVoiceCount.fetch_add (1);
                lastTakeStartKey.store (note + key.channel * 256);
            }

            // The lower limit of 1 matters because a note-on with velocity 0 means a release.
            if (block.outMidi != nullptr)
                block.outMidi->addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) std::clamp (key.velocity, 1, 127)), 0);

            // Note 60 on channel 3 is listed as 828. The count restarts at 0 in each block and
            // grows by at most one per note, so it stays within the 128 entries.
            restruckKeys[(size_t) restruckCount++] = channel * 256 + note;
            key.down = false;
        }
    }

    // Saved before being overwritten, since step 7 has to know whether a take was running until
    // this block.
    const bool hadBeenRecording = wasRecording;
    wasRecording = recordingNow;

    // A jump back of more than half a beat splits the open notes: from 15.9 to 8 does, from 15.9
    // to 15.6 does not.
    if (recordingNow)
    {
        // 6. Loop wrap: the transport jumped back, so open notes split at the loop end.
        if (lastRecordBeat >= 0.0 && block.startBeat < lastRecordBeat - 0.5)
        {
            // A valid loop gives the exact end. Without one, the end is taken as one block past
            // the last recorded block's start, unless the song end lies between 0 and 100000 beats
            // and replaces it.
            double wrapEnd;

            if (block.rangeLoopValid)
                wrapEnd = block.rangeLoopEnd;
            else
            {
                wrapEnd = lastRecordBeat + block.blockBeats;

                if (block.songEndBeat > 0.0 && block.songEndBeat < 100000.0)
                    wrapEnd = block.songEndBeat;
            }

            // The end never falls before the last recorded block: if that began at 15.9 and the
            // loop end reads 12, notes close at 15.9.
            wrapEnd = std::max (wrapEnd, lastRecordBeat);

            for (auto& v : recordVoices)
            {
                if (! v.active)
                    continue;

                // Everything the second half needs is copied out first, because startVoice resets
                // the voice and empties its lists.
                const auto last = [] (const PointList& l, double fallback) { return l.empty() ? fallback : l.back().value; };
                const double pitch = last (v.pitchPoints, 0.0), pressure = last (v.pressurePoints, 0.0);
                const double slide = last (v.slidePoints, 0.5), pan = last (v.panPoints, 0.5);
                const int channel = v.channel, note = v.note, velocity = v.velocity;
                const double pitchOffset = v.pitchOffset;

                // The wider limit applies at a wrap, so a note held through a long loop is not cut
                // at 256 beats.
                finishVoice (v, wrapEnd, kMaxWrapLength);
                startVoice (v, channel, note, velocity, block.startBeat, pitchOffset);
                // Replaces the values startVoice just seeded, so the second half carries on at the
                // held bend, pressure, slide and pan instead of jumping to neutral.
                v.pitchPoints.back().value = pitch;
                v.pressurePoints.back().value = pressure;
                v.slidePoints.back().value = slide;
                v.panPoints.back().value = pan;
            }

            for (auto& p : plainRecordNotes)
            {
                if (! p.active)
                    continue;

                // The slot stays active and only its start moves. A key held from beat 14 over a
                // wrap from 16 to 8 gives one note from 14 to 16 and another from beat 8.
                finishPlain (p, wrapEnd, kMaxWrapLength);
                p.startBeat = block.startBeat;
            }
        }
    }
    else
    {
        // 7. The take stopped: every open note ends where the last recorded block began.
        if (hadBeenRecording)
        {
            // Must run before lastRecordBeat is set back to -1 below, as it is the end beat of
            // these notes.
            for (auto& v : recordVoices)
                if (v.active) { finishVoice (v, lastRecordBeat, kMaxLength); v.reset(); }

            for (auto& p : plainRecordNotes)
                if (p.active) { finishPlain (p, lastRecordBeat, kMaxLength); p.active = false; }

            globalRecordBend = 0.0;
            takeResetCount.fetch_add (1, std::memory_order_relaxed);
        }

        // Armed expressive mode continues past here even while stopped, so the wheel and the
        // watched controllers are still followed. Every other stopped state is cleared and
        // returns.
        if (! (armed && expressive))
        {
            lastRecordBeat = -1.0;

            for (auto& p : plainRecordNotes) p.active = false;
            for (auto& v : recordVoices) v.reset();

            wasRecording = false;

            // Key state is kept while armed, because step 4 needs it to find keys held before the
            // transport starts.
            if (! armed)
                for (auto& k : recordKeyState) k.down = false;

            return;
        }
    }

    // 8.
    lastRecordBeat = recordingNow ? block.startBeat : -1.0;
    recordingBlocks.fetch_add (1);

    // 9. Per event.
    if (block.hostMidi != nullptr)
        for (const auto metadata : *block.hostMidi)
            handleEvent (metadata.getMessage(), eventBeat (block, metadata.samplePosition), recordingNow, block);

    // 10.
    if (! armed)
    {
        for (auto& k : recordKeyState) k.down = false;
        wasRecording = false;
    }
}

// Events take one of three routes: plain notes, expressive channel 1, whose wheel bends all
// voices, or the other channels, whose wheel bends only their own. Each route then reaches
// captureCc, except a channel 1 wheel message while mpeWheelEnabled is off. New notes need
// recordingNow; note-offs need just an open voice or slot.
void MidiTakeRecorder::handleEvent (const juce::MidiMessage& m, double beat, bool recordingNow, const Block& block) noexcept
{
    const int ch = m.getChannel();
    char line[256];

    // The text is formatted only while logging is on, which spares the audio thread that work on
    // each event. An empty line marks a message type that is not logged.
    if (traceOn())
    {
        if (m.isNoteOnOrOff())
            std::snprintf (line, sizeof (line), "MIDI %s ch=%d note=%d vel=%d beat=%.4f recBeat=%.4f recActive=%d effPlaying=%d",
                           m.isNoteOn() ? "NOTE_ON " : "NOTE_OFF", ch, m.getNoteNumber(), (int) m.getVelocity(), beat,
                           block.startBeat, recordingNow ? 1 : 0, block.effectivePlaying ? 1 : 0);
        else if (m.isPitchWheel())
            std::snprintf (line, sizeof (line), "MIDI PB ch=%d val=%d beat=%.4f", ch, m.getPitchWheelValue(), beat);
        else if (m.isChannelPressure())
            std::snprintf (line, sizeof (line), "MIDI AT ch=%d val=%d beat=%.4f", ch, m.getChannelPressureValue(), beat);
        else if (m.isController())
            std::snprintf (line, sizeof (line), "MIDI CC ch=%d cc=%d val=%d beat=%.4f", ch, m.getControllerNumber(),
                           m.getControllerValue(), beat);
        else
            line[0] = 0;

        if (line[0] != 0)
            trace (line);
    }

    const double gap = expressionGap(), change = expressionChange();

    // Seven-bit values become 0..1, so 127 is 1.0. Controller 74 feeds slide and 10 feeds pan. The
    // voice is null when no note is open on the channel, and the message then leaves no curve
    // point.
    auto appendExpression = [&] (RecordVoice* v)
    {
        if (v == nullptr)
            return;

        if (m.isChannelPressure())
            appendEvent (v->pressurePoints, beat, m.getChannelPressureValue() / 127.0, gap, change);
        else if (m.isController() && m.getControllerNumber() == 74)
            appendEvent (v->slidePoints, beat, m.getControllerValue() / 127.0, gap, change);
        else if (m.isController() && m.getControllerNumber() == 10)
            appendEvent (v->panPoints, beat, m.getControllerValue() / 127.0, gap, change);
    };

    // Plain mode takes in note-ons and note-offs alone; bends, pressure and controllers pass
    // through to captureCc at the end.
    if (! recordExpressive.load())
    {
        auto& p = plainRecordNotes[(size_t) m.getNoteNumber()];

        if (m.isNoteOn() && recordingNow)
        {
            p = { true, m.getNoteNumber(), m.getVelocity(), beat };
        }
        else if (m.isNoteOff() && p.active)
        {
            finishPlain (p, beat, kMaxLength);
            plainNotesFinished.fetch_add (1);
            p.active = false;
        }
    }
    else if (ch == 1)
    {
        if (m.isPitchWheel())
        {
            // A disabled wheel also clears the stored bend, so notes started later do not begin
            // with it.
            if (! block.mpeWheelEnabled)
            {
                globalRecordBend = 0.0;
                return;   // no CC capture either
            }

            // A wheel at 12288 with a range of 2 gives 4096 / 8192 * 2, or 1 semitone. A range
            // below 1 is taken as 2.
            const int range = block.mpeManagerBendRange < 1 ? 2 : block.mpeManagerBendRange;
            globalRecordBend = (m.getPitchWheelValue() - 8192) * kBendScale * range;
            // The smallest recorded change grows with the range: 2 semitones gives 0.005, while 48
            // would give 0.12 and is held at 0.1.
            const double minChange = std::clamp (range / 400.0, 0.002, 0.1);

            // The channel 1 wheel moves open voices on all channels. Adding each voice's own
            // pitchOffset keeps the bend its channel has already applied.
            for (auto& v : recordVoices)
                if (v.active)
                    appendEvent (v.pitchPoints, beat, globalRecordBend + v.pitchOffset, kPitchGap, minChange);
        }
        else if (m.isNoteOn())
        {
            if (recordingNow)
                if (auto* v = freeRecordVoice())
                    startVoice (*v, 1, m.getNoteNumber(), m.getVelocity(), beat, 0.0);
        }
        else if (m.isNoteOff())
        {
            if (auto* v = findRecordVoice (1, m.getNoteNumber()))
            {
                // No release velocity is passed on this channel, so the note keeps the default of
                // 64.
                finishVoice (*v, beat, kMaxLength);
                v->reset();
            }
        }
        else
        {
            appendExpression (latestRecordVoiceOnChannel (1));
        }
    }
    else
    {
        if (m.isNoteOn())
        {
            if (recordingNow)
            {
                auto* v = freeRecordVoice();

                if (v == nullptr)
                {
                    // More than 32 sounding notes: the oldest makes way rather than the newest.
                    v = &*std::min_element (recordVoices.begin(), recordVoices.end(),
                                            [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
                    // The evicted note is closed at this beat and pushed like any other, so what
                    // was played so far is kept. finishVoice leaves the voice's fields in place,
                    // which the trace below still reads; startVoice then takes over the slot.
                    finishVoice (*v, beat, kMaxLength);

                    if (traceOn())
                    {
                        std::snprintf (line, sizeof (line), "POOL_FULL: evicted oldest voice ch=%d note=%d", v->channel, v->note);
                        trace (line);
                    }
                }

                startVoice (*v, ch, m.getNoteNumber(), m.getVelocity(), beat, 0.0);

                if (traceOn())
                {
                    std::snprintf (line, sizeof (line), "VOICE_ON: ch=%d note=%d vel=%d startBeat=%.4f",
                                   ch, m.getNoteNumber(), (int) m.getVelocity(), beat);
                    trace (line);
                }
            }
        }
        else if (m.isNoteOff())
        {
            // A note-off without a voice is ignored, as happens for a note evicted earlier or
            // begun before recording.
            if (auto* v = findRecordVoice (ch, m.getNoteNumber()))
            {
                if (traceOn())
                {
                    std::snprintf (line, sizeof (line), "VOICE_OFF: ch=%d note=%d start=%.4f len=%.4f pitchPts=%d pressPts=%d",
                                   ch, v->note, v->startBeat, beat - v->startBeat, (int) v->pitchPoints.size(),
                                   (int) v->pressurePoints.size());
                    trace (line);
                }

                // The note-off's velocity becomes the release velocity here. The reset follows
                // last, since it empties the lists finishVoice copies from and frees the slot.
                finishVoice (*v, beat, kMaxLength, m.getVelocity());
                v->reset();
            }
        }
        else if (m.isPitchWheel())
        {
            // A wheel at 9216 with a range of 48 gives 1024 / 8192 * 48, or 6 semitones.
            const double semis = (m.getPitchWheelValue() - 8192) * kBendScale * getMpeBendRange (block);

            for (auto& v : recordVoices)
            {
                if (v.active && v.channel == ch)
                {
                    // Stored apart from the global bend, so a later move of the channel 1 wheel
                    // can recompute the sum without losing this part.
                    v.pitchOffset = semis;
                    appendEvent (v.pitchPoints, beat, semis + globalRecordBend, kPitchGap, kMemberPitchChange);
                }
            }
        }
        else
        {
            appendExpression (latestRecordVoiceOnChannel (ch));
        }
    }

    captureCc (m, beat);
}

// Runs independently of voices and works from the copied watch list. Pitch wheel and pressure get
// the codes -1 and -2, which cannot clash with controller numbers from 0 to 127.
void MidiTakeRecorder::captureCc (const juce::MidiMessage& m, double beat) noexcept
{
    if (ccWatchCount <= 0)
        return;

    const int ch = m.getChannel();
    int code;
    double value;

    // Values are the raw position scaled to 0..1, not semitones: a centred wheel gives 8192 /
    // 16383, just above 0.5.
    if (m.isController())          { code = m.getControllerNumber(); value = m.getControllerValue() / 127.0; }
    else if (m.isChannelPressure()) { code = -2; value = m.getChannelPressureValue() / 127.0; }
    else if (m.isPitchWheel())      { code = -1; value = m.getPitchWheelValue() / 16383.0; }
    else                            return;

    // The search ends at the first match, so two lanes watching the same controller and channel
    // still yield one event.
    for (int i = 0; i < ccWatchCount; ++i)
    {
        if (ccWatch[(size_t) i].code == code && ccWatch[(size_t) i].channel == ch)
        {
            recordedEventRing.push ({ code, ch, beat, value });
            return;
        }
    }
}
