/*
 * Turns incoming keys into cue playback, block by block. processTriggerInput sorts the host's MIDI
 * into trigger keys, modulation and the rest, and leaves only the rest in the host buffer. In MONO
 * mode a key moves the one transport, and getMonoCueRange with filterToCueRange gives the beats
 * and notes to play. In POLY mode a key fills a free voice, and buildPolyCueNotes lays out the
 * notes of the active voices for the block. Both modes share heldCue and heldCount: when the last
 * held key goes up, endPerformance stops the transport and clears the voices.
 */
#include "processor/TriggerPlayback.h"

#include "ui/foundation/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// In beats: a key pressed this shortly before the next sync point counts as on it, instead of
// starting at the tail of the old cycle.
constexpr double kSyncSnapWindow = 0.1;
constexpr double kMinLoopSection = 1e-6;
constexpr double kCueStartTolerance = 0.001;
} // namespace

TriggerPlayback::TriggerPlayback (TransportState& t, NoteMidiEngine& e, TraceLog* traceLog)
    : transport (t), engine (e), trace (traceLog != nullptr ? traceLog : &TraceLog::get())
{
    // Zero is a valid cue index and a valid voice index, so the zero-filled arrays need -1 to say
    // that no key is down.
    heldCue.fill (-1);
    voiceOfKey.fill (-1);

    for (auto& v : modCcValues)
        v.store (0);

    prepare();
}

// Room for the full note limit keeps push_back from reallocating either list during a block. Their
// sizes together stay within that limit, because appendMerged makes a new Note only when
// spareNotes is empty.
void TriggerPlayback::prepare()
{
    mergedNotes.reserve ((size_t) kMaxMergedNotes);
    spareNotes.reserve ((size_t) kMaxMergedNotes);
}

// The phase is how far the position has run into its sync cycle, so a late key joins at the
// matching place. With sync 2 and a bar of 4, position 9 gives 1; position 7.95 gives 3.95, which
// is within 0.1 of the next cycle and becomes 0.
double TriggerPlayback::syncPhase (int sync, double barLength, bool hasPosition, double position) noexcept
{
    double syncLen = 0.0;

    switch (sync)
    {
        case 1: syncLen = 2.0; break;
        case 2: syncLen = barLength; break;
        case 3: syncLen = 2.0 * barLength; break;
        case 4: syncLen = 4.0 * barLength; break;
        case 5: syncLen = 8.0 * barLength; break;
        case 6: syncLen = 16.0 * barLength; break;
        case 7: syncLen = 32.0 * barLength; break;
        default: return 0.0;
    }

    if (syncLen <= 1e-9 || ! hasPosition)
        return 0.0;

    const double phase = std::fmod (std::max (0.0, position), syncLen);
    return syncLen - phase < kSyncSnapWindow ? 0.0 : phase;
}

// Takes the latest note end, at least one bar and at most kMaxMeasuredSection after the cue, and
// rounds up to whole bars. A cue at 4 with a bar of 4 and a last note end at 9.5 gives 5.5,
// rounded to 8. Rounding follows the cap, so a bar of 3 can turn 64 into 66.
double TriggerPlayback::measureSectionLength (NoteListView notes, double cueBeat, double barLength) noexcept
{
    double end = cueBeat + barLength;

    for (const auto& n : notes)
        if (n.getEndBeat() > cueBeat && n.startBeat < cueBeat + kMaxMeasuredSection)
            end = std::max (end, n.getEndBeat());

    end = std::min (end, cueBeat + kMaxMeasuredSection);

    if (barLength <= 0.0)
        return end - cueBeat;

    return std::ceil ((end - cueBeat) / barLength) * barLength;
}

//==================================================================================================
void TriggerPlayback::resetHeldCues() noexcept
{
    heldCue.fill (-1);
    heldCount = 0;
}

// cue must be zero or more, since a negative entry means the key is up. heldCount must match the
// number of held entries, so a repeated press of a held key replaces its cue without being counted
// again.
void TriggerPlayback::setHeldCue (int note, int cue) noexcept
{
    if (note < 0 || note > 127)
        return;

    if (heldCue[(size_t) note] < 0)
        ++heldCount;

    heldCue[(size_t) note] = cue;
}

// Returns true only for a key that was counted, so a stray or second note-off cannot lower
// heldCount.
bool TriggerPlayback::clearHeldNote (int note) noexcept
{
    if (note < 0 || note > 127 || heldCue[(size_t) note] < 0)
        return false;

    heldCue[(size_t) note] = -1;
    --heldCount;
    return true;
}

bool TriggerPlayback::anyVoiceActive() const noexcept
{
    return std::any_of (triggerVoices.begin(), triggerVoices.end(), [] (const auto& v) { return v.active; });
}

void TriggerPlayback::resetVoice (int v) noexcept
{
    triggerVoices[(size_t) v] = TriggerVoice();
    auto& s = triggerVoiceStatus[(size_t) v];
    s.active.store (false, std::memory_order_release);
    s.startBeat.store (0.0);
    s.cueBeat.store (0.0);
    s.sectionLength.store (-1.0);
    s.loopBackOffset.store (0.0);
    s.cueIndex.store (-1);
    s.colorIndex.store (0);
}

// Leaves the transport, the modulation values and triggerChannel alone; endPerformance is the one
// that resets those.
void TriggerPlayback::resetForStop() noexcept
{
    for (int v = 0; v < kNumVoices; ++v)
        resetVoice (v);

    resetHeldCues();
    heldCountShown.store (0);
    triggerActive.store (false);
    lastCueIndex = -1;
    voiceOfKey.fill (-1);
}

bool TriggerPlayback::leaveTriggerMode() noexcept
{
    if (heldCount == 0 && ! triggerActive.load())
        return false;

    resetHeldCues();
    heldCountShown.store (0);
    triggerActive.store (false);
    lastCueIndex = -1;
    return true;
}

void TriggerPlayback::endPerformance() noexcept
{
    if (transport.transportPlaying.load())
    {
        transport.transportPlaying.store (false);
        transport.stopRequested.store (true);
    }

    triggerActive.store (false);
    lastCueIndex = -1;

    for (int v = 0; v < kNumVoices; ++v)
        resetVoice (v);

    voiceOfKey.fill (-1);
    // 8192 is the centre of the 14-bit pitch wheel, so no bend is left over for the next
    // performance. The entries of modCcValues keep their last values.
    modNoteBend.store (8192);
    modPressure.store (0);
    modSlide.store (64);
    modPitchWheel.store (8192);
    triggerChannel = -1;
}

//==================================================================================================
int TriggerPlayback::matchCue (const TriggerCueSnapshot& cues, int note) const noexcept
{
    const int n = (int) std::min<std::uint64_t> (cues.count, (std::uint64_t) TriggerCueSnapshot::kMaxCues);

    // Cues bound to a key are tried first, so an any-key cue earlier in the list cannot hide them;
    // within each pass the lowest index wins. With allOctaves, a cue on 60 answers key 72 because
    // both leave 0 modulo 12, and the added 12 brings a negative c.note into 0 to 11.
    for (int i = 0; i < n; ++i)
    {
        const auto& c = cues.entries[(size_t) i];

        if (c.enabled && ! c.anyKey && (c.note == note || (c.allOctaves && ((c.note % 12) + 12) % 12 == note % 12)))
            return i;
    }

    for (int i = 0; i < n; ++i)
        if (cues.entries[(size_t) i].enabled && cues.entries[(size_t) i].anyKey)
            return i;

    return -1;
}

// Copies the cue's timing into the first free voice, so later edits to the cue do not change a
// voice that is already playing. The transport is started only if it stands still, because
// sounding voices are placed relative to its beat.
void TriggerPlayback::startPolyVoice (const TriggerCueEntry& cue, int cueIndex, NoteListView notes,
                                      double phase, int note, int channel, int velocity, double barLength) noexcept
{
    int v = -1;

    for (int i = 0; i < kNumVoices; ++i)
        if (! triggerVoices[(size_t) i].active) { v = i; break; }

    if (v < 0)
        return;   // all voices busy: no stealing, the key only becomes the trigger channel

    const double start = transport.transportBeat.load();

    if (! transport.transportPlaying.load())
    {
        transport.stopRequested.store (false);
        transport.transportPlaying.store (true);
        transport.startedByTrigger.store (1);
    }

    auto& voice = triggerVoices[(size_t) v];
    voice = TriggerVoice();
    voice.active = true;
    voice.cueIndex = cueIndex;
    voice.startBeat = start;
    // The anchor is where the section would have begun to be in phase now: a press at beat 10 with
    // phase 1 gives anchor 9, so the cue plays from one beat in. startBeat keeps the press itself,
    // before which no note may appear.
    voice.anchorBeat = start - phase;
    voice.cueBeat = cue.beat;

    if (cue.endBeat > cue.beat)
        voice.sectionLength = cue.endBeat - cue.beat;
    else if (cue.loopDur > 0.0)
        voice.sectionLength = cue.loopDur;
    else
        voice.sectionLength = measureSectionLength (notes, cue.beat, barLength);

    // Stored relative to the cue: beat 8 with loopBack 10 gives 2. A loop point at or before the
    // cue gives 0, which repeats the whole section.
    voice.loopBackOffset = (cue.loopBack >= 0.0 && cue.loopBack > cue.beat) ? cue.loopBack - cue.beat : 0.0;
    voice.note = note;
    voice.channel = channel;
    voice.velocity = velocity;

    triggerVelocity.store (velocity);
    voiceOfKey[(size_t) note] = (juce::int8) v;
    setHeldCue (note, cueIndex);
    lastCueIndex = cueIndex;

    auto& s = triggerVoiceStatus[(size_t) v];
    s.startBeat.store (voice.startBeat);
    s.cueBeat.store (voice.cueBeat);
    s.sectionLength.store (voice.sectionLength);
    s.loopBackOffset.store (voice.loopBackOffset);
    s.cueIndex.store (cueIndex);
    s.colorIndex.store (cue.colorIndex);
    // Stored last with release order, so a reader that loads active with acquire and sees true
    // also sees the fields above.
    s.active.store (true, std::memory_order_release);
}

namespace
{
bool hasModRouteForSource (const ModRouteSnapshot& routes, int src, int cc) noexcept
{
    for (const auto& r : routes.routes)
        if (r.enabled && r.source == src && (src != TriggerModRoute::kSrcController || r.sourceController == cc))
            return true;

    return false;
}
} // namespace

// On the trigger channel the values are stored even without a route, but a message is claimed only
// when an enabled route uses it, so unused bends and controllers pass through.
bool TriggerPlayback::handleModSource (const juce::MidiMessage& m, int ch, const ModRouteSnapshot& routes) noexcept
{
    bool consumed = false;

    // Learning takes one source and switches itself off. The flag is cleared last, so a reader
    // that sees it false finds both values in place. Sources without a controller number pass
    // learnedCc back in unchanged.
    auto learn = [this] (int source, int cc)
    {
        if (modLearnActive.load())
        {
            learnedCc.store (cc);
            learnedSource.store (source);
            modLearnActive.store (false);
        }
    };

    if (triggerChannel > 0 && ch == triggerChannel)
    {
        if (m.isPitchWheel())
        {
            modNoteBend.store (m.getPitchWheelValue());
            consumed = hasModRouteForSource (routes, TriggerModRoute::kSrcNoteBend, 0);
            learn (TriggerModRoute::kSrcNoteBend, learnedCc.load());
        }
        else if (m.isChannelPressure())
        {
            modPressure.store (m.getChannelPressureValue());
            consumed = hasModRouteForSource (routes, TriggerModRoute::kSrcPressure, 0);
            learn (TriggerModRoute::kSrcPressure, learnedCc.load());
        }
        else if (m.isController())
        {
            const int k = m.getControllerNumber();
            const int value = m.getControllerValue();
            modCcValues[(size_t) k].store (value);

            // Controller 74 is both slide and a plain controller: a route on either claims it, but
            // it is learned as slide.
            if (k == 74)
            {
                modSlide.store (value);
                consumed = hasModRouteForSource (routes, TriggerModRoute::kSrcSlide, 0);
            }

            consumed = consumed || hasModRouteForSource (routes, TriggerModRoute::kSrcController, k);

            if (k == 74)
                learn (TriggerModRoute::kSrcSlide, learnedCc.load());
            else
                learn (TriggerModRoute::kSrcController, k);
        }
    }

    // The pitch wheel of a plain keyboard: only claimed while a route listens to it.
    if (! consumed && ch == 1 && m.isPitchWheel() && hasModRouteForSource (routes, TriggerModRoute::kSrcPitchWheel, 0))
    {
        modPitchWheel.store (m.getPitchWheelValue());
        consumed = true;
        learn (TriggerModRoute::kSrcPitchWheel, learnedCc.load());
    }

    return consumed;
}

// Channel pressure, bend and controller 74 reach every active voice on the channel, polyphonic
// aftertouch only voices on its key. Such messages are consumed even if no route listens.
bool TriggerPlayback::updateVoiceInputs (const juce::MidiMessage& m, int ch) noexcept
{
    bool consumed = false;

    for (auto& v : triggerVoices)
    {
        if (! v.active || v.channel != ch)
            continue;

        if (m.isChannelPressure())                                          { v.pressure = m.getChannelPressureValue(); consumed = true; }
        else if (m.isAftertouch() && m.getNoteNumber() == v.note)          { v.pressure = m.getAfterTouchValue(); consumed = true; }
        else if (m.isController() && m.getControllerNumber() == 74)        { v.slide = m.getControllerValue(); consumed = true; }
        else if (m.isPitchWheel())                                          { v.bend = m.getPitchWheelValue(); consumed = true; }
    }

    return consumed;
}

void TriggerPlayback::processTriggerInput (juce::MidiBuffer& hostMidi, juce::MidiBuffer& passThroughMidi,
                                           const TriggerCueSnapshot& cues, const ModRouteSnapshot& routes,
                                           NoteListView notes, const BlockContext& context) noexcept
{
    const int n = (int) std::min<std::uint64_t> (cues.count, (std::uint64_t) TriggerCueSnapshot::kMaxCues);
    // Together with started, this catches a key pressed and released within one block: no key is
    // held at either edge of the block, yet the performance must still end.
    const bool heldAtStart = anyCueHeld();
    const bool poly = triggerPolyMode.load() == 1;
    bool started = false;
    passThroughMidi.clear();

    for (const auto metadata : hostMidi)
    {
        const auto m = metadata.getMessage();
        const int pos = metadata.samplePosition;
        const int ch = m.getChannel();

        if (ch == 16)
        {
            passThroughMidi.addEvent (m, pos);
            continue;
        }

        bool consumed = false;
        bool toModSources = true;

        // JUCE reports a note-on with velocity 0 as a note-off, so such a message goes to the
        // release branch below.
        if (m.isNoteOn())
        {
            const int note = m.getNoteNumber();
            int cue = -1;

            if (n > 0)
                cue = matchCue (cues, note);
            else if (triggerNote.load() < 0 || triggerNote.load() == note)
                cue = 0;

            if (cue >= 0)
            {
                const auto& entry = cues.entries[(size_t) cue];
                const bool hasPosition = context.hostPositionValid || transport.transportPlaying.load();
                const double position = context.hostPositionValid ? std::max (0.0, context.hostPosition)
                                                                  : std::max (0.0, transport.transportBeat.load());
                const double phase = syncPhase (entry.sync, context.barLength, hasPosition, position);
                const int velocity = m.getVelocity();

                if (poly)
                {
                    startPolyVoice (entry, cue, notes, phase, note, ch, velocity, context.barLength);
                }
                else
                {
                    const bool heldBefore = anyCueHeld();
                    const int previous = lastCueIndex;
                    setHeldCue (note, cue);
                    lastCueIndex = cue;

                    // While a key is held, another press for the same cue only updates the
                    // velocity, and the playback position runs on. Otherwise the transport jumps:
                    // a cue at beat 16 with phase 1 starts at 17.
                    if (! (heldBefore && cue == previous))
                    {
                        transport.stopRequested.store (false);
                        transport.transportBeat.store (entry.beat + phase);
                        transport.transportPlaying.store (true);
                        transport.startedByTrigger.store (1);
                        transport.lastPlayStartBeat.store (-1.0);
                    }

                    triggerVelocity.store (velocity);
                }

                triggerChannel = ch;
                triggerActive.store (true);
                started = true;
                consumed = true;
                toModSources = false;
            }
        }
        else if (m.isNoteOff())
        {
            const int note = m.getNoteNumber();

            if (poly && note >= 0 && note <= 127)
            {
                bool released = false;
                const int v = voiceOfKey[(size_t) note];

                if (v >= 0 && v < kNumVoices && triggerVoices[(size_t) v].active)
                {
                    // The slot's sounding notes are released at the event's own sample position,
                    // before resetVoice frees the slot for a later key in the same block.
                    if (context.outMidi != nullptr)
                        engine.releaseTriggerSlotVoices (*context.outMidi, pos, v);

                    resetVoice (v);
                    voiceOfKey[(size_t) note] = -1;
                    released = true;
                }

                const bool wasHeld = clearHeldNote (note);
                consumed = released || wasHeld;
            }
            else if (! poly)
            {
                if (clearHeldNote (note))
                    consumed = true;
                else if (n == 0 && (triggerNote.load() < 0 || triggerNote.load() == note))
                {
                    resetHeldCues();
                    consumed = true;
                }
            }

            toModSources = ! consumed;
        }

        if (toModSources)
            consumed = handleModSource (m, ch, routes);

        if (updateVoiceInputs (m, ch))
            consumed = true;

        if (! consumed)
            passThroughMidi.addEvent (m, pos);
    }

    hostMidi.clear();
    hostMidi.addEvents (passThroughMidi, 0, -1, 0);
    heldCountShown.store (heldCount);

    if ((heldAtStart || started) && heldCount == 0)
        endPerformance();
}

//==================================================================================================
bool TriggerPlayback::traceEnabled() const noexcept
{
    return trace != nullptr && trace->enabled.load();
}

void TriggerPlayback::traceLine (const char* text) noexcept
{
    if (traceEnabled())
        trace->write (text);
}

// Overwrites entries left from the last block first, then takes spare notes, and makes a new Note
// only when there are none, so curve storage is reused. When the list is full mergedUsed stays as
// it was, which is how callers notice that nothing was added.
void TriggerPlayback::appendMerged (const Note& n) noexcept
{
    if (mergedUsed < mergedNotes.size())
    {
        mergedNotes[mergedUsed] = n;
    }
    else if (mergedNotes.size() < (size_t) kMaxMergedNotes)
    {
        if (! spareNotes.empty())
        {
            mergedNotes.push_back (std::move (spareNotes.back()));
            spareNotes.pop_back();
            mergedNotes.back() = n;
        }
        else
        {
            mergedNotes.push_back (n);
        }
    }
    else
    {
        return;   // the reserved list is full: further pieces are dropped for this block
    }

    ++mergedUsed;
}

// Places one note in one pass that runs from beat ws to we, with section position lbo sounding at
// ws. Take a six-beat note that began one beat before the cue: clip 1, startInSection 0,
// endInSection 5. With lbo 2 and ws 18, start is 18, cut is 3 and origin is 15, so the note runs
// out at 21.
void TriggerPlayback::emitTriggerCueNotes (const WindowNote& w, const TriggerVoice& v, int pass, double lbo,
                                           double ws, double we) noexcept
{
    if (lbo >= w.endInSection || w.startInSection >= v.sectionLength)
        return;

    const double start = std::max (w.startInSection - lbo, 0.0) + ws;
    const double cut = std::max (lbo - w.startInSection, 0.0) + w.clip;
    const double origin = start - cut;
    const auto& src = *w.note;

    if (std::min (we, origin + src.lengthBeats) <= w.blockStart)
        return;

    const double appear = std::max (v.startBeat, start);

    if (w.blockEnd <= appear)
        return;

    const size_t index = mergedUsed;
    appendMerged (src);

    if (mergedUsed == index)
        return;

    const int id = noteIds.idFor (src.id, w.slot, pass);
    auto& out = mergedNotes[index];
    // startBeat is where the note first appears, while curveOriginBeat is where it would have
    // begun uncut. lengthBeats stays the full length and counts from that origin, not from
    // startBeat.
    out.startBeat = appear;
    out.curveOriginBeat = origin;
    out.lengthBeats = src.lengthBeats;
    out.playEndBeat = we;
    out.id = id;

    if (traceEnabled())
    {
        char line[256];
        std::snprintf (line, sizeof (line), "  TRIG emit slot=%d k=%d note=%d appearAt=%.4f gateEnd=%.4f id=%d",
                       w.slot, pass, src.noteNumber, appear, we, id);
        trace->write (line);
    }
}

const std::vector<Note>& TriggerPlayback::buildPolyCueNotes (NoteListView notes, double startBeat,
                                                             double blockBeats) noexcept
{
    mergedUsed = 0;
    const double blockStart = startBeat;
    const double blockEnd = startBeat + blockBeats;
    const bool loopWhileHeld = triggerLoopWhileHeld.load();

    for (int slot = 0; slot < kNumVoices; ++slot)
    {
        const auto& v = triggerVoices[(size_t) slot];

        // A voice anchored inside this block waits for the first block that begins at or after its
        // anchor.
        if (! v.active || v.anchorBeat > blockStart)
            continue;

        for (const auto& n : notes)
        {
            if (v.cueBeat + kCueStartTolerance >= n.startBeat + n.lengthBeats)
                continue;

            // A note at beat 3 with length 6 under a cue at 4 gives clip 1 and startInSection 0,
            // and the section sees it end at 5.
            const double clip = std::max (0.0, v.cueBeat - n.startBeat);
            const double startInSection = std::max (n.startBeat, v.cueBeat) - v.cueBeat;

            if (v.sectionLength > 0.0)
            {
                if (n.startBeat >= v.cueBeat + v.sectionLength)
                    continue;

                double lbo = v.loopBackOffset;
                double loopSection = v.sectionLength - lbo;

                // A loop point at the section end would leave nothing to repeat and a division by
                // zero below, so the whole section loops instead.
                if (loopSection <= kMinLoopSection)
                {
                    lbo = 0.0;
                    loopSection = v.sectionLength;
                }

                const WindowNote w { &n, slot, clip, startInSection, n.lengthBeats - clip + startInSection,
                                     blockStart, blockEnd };

                emitTriggerCueNotes (w, v, 0, 0.0, v.anchorBeat, v.anchorBeat + v.sectionLength);

                if (loopWhileHeld && loopSection > kMinLoopSection)
                {
                    const double base = v.anchorBeat + v.sectionLength;

                    if (base >= blockEnd)
                        continue;

                    // Passes count from 1 at the section end. With base 8, a loop of 4 and the
                    // block [17, 17.5), kStart is 3, which spans 16 to 20, and kEnd is 4, whose
                    // notes emitTriggerCueNotes rejects as not yet due. The cap bounds the work
                    // when a loop is much shorter than the block.
                    const int kStart = std::max (1, (int) std::floor ((blockStart - base) / loopSection) + 1);
                    const int kEnd = std::min ((int) std::ceil ((blockEnd - base) / loopSection) + 1,
                                               kStart + kMaxPassesPerBlock - 1);

                    if (traceEnabled())
                    {
                        char line[320];
                        std::snprintf (line, sizeof (line),
                                       "TRIG window slot=%d kStart=%d kEnd=%d kBase=%.4f loopSection=%.4f lbo=%.4f block=[%.4f,%.4f)%s",
                                       slot, kStart, kEnd, base, loopSection, lbo, blockStart, blockEnd,
                                       kEnd == kStart + kMaxPassesPerBlock - 1 ? "  <<< PASS CAP HIT" : "");
                        trace->write (line);
                    }

                    for (int k = kStart; k <= kEnd; ++k)
                        emitTriggerCueNotes (w, v, k, lbo, base + (k - 1) * loopSection, base + k * loopSection);
                }
            }
            else
            {
                // Without a section length the note is only shifted, neither cut nor looped: a
                // note at 6 under a cue at 4 with anchor 10 lands at 12.
                const double offset = startInSection + v.anchorBeat - clip;

                if (blockStart < offset + n.lengthBeats && blockEnd > offset)
                {
                    const size_t index = mergedUsed;
                    appendMerged (n);

                    if (mergedUsed > index)
                    {
                        mergedNotes[index].startBeat = offset;
                        mergedNotes[index].id = noteIds.idFor (n.id, slot, 0);
                    }
                }
            }
        }
    }

    noteIds.finishBlock();

    while (mergedNotes.size() > mergedUsed)
    {
        spareNotes.push_back (std::move (mergedNotes.back()));
        mergedNotes.pop_back();
    }

    return mergedNotes;
}

// On false the three outputs stay untouched. The index is checked against the current snapshot,
// which may hold fewer cues than when the cue started.
bool TriggerPlayback::getMonoCueRange (const TriggerCueSnapshot& cues, NoteListView notes, double barLength,
                                       double& cueStart, double& cueEnd, double& loopBackBeat) const noexcept
{
    const int n = (int) std::min<std::uint64_t> (cues.count, (std::uint64_t) TriggerCueSnapshot::kMaxCues);

    if (triggerPolyMode.load() == 1 || lastCueIndex < 0 || lastCueIndex >= n)
        return false;

    const auto& cue = cues.entries[(size_t) lastCueIndex];
    cueStart = cue.beat;

    if (cue.loopDur > 0.0)
        cueEnd = cueStart + cue.loopDur;
    else if (cue.endBeat > cueStart)
        cueEnd = cue.endBeat;
    else
        cueEnd = cueStart + measureSectionLength (notes, cue.beat, barLength);

    loopBackBeat = cue.loopBack;
    return true;
}

// Notes are chosen but not trimmed, so one that began before cueStart keeps its start. A note that
// stops sounding exactly at cueStart, or starts exactly at cueEnd, is left out.
void TriggerPlayback::filterToCueRange (NoteListView in, std::vector<Note>& out, double cueStart, double cueEnd)
{
    size_t used = 0;

    for (const auto& n : in)
        if (n.getSoundingEndBeat() > cueStart && n.startBeat < cueEnd)
            appendOrAssignNote (out, used, n);

    out.resize (used);
}
