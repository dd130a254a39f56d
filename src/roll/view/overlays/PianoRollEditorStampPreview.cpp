// The Stamp tool's chord preview, run on the roll's tick: a Space held for more than 300 ms sounds
// the chord (or its arpeggio) under the mouse until Space is let go; Shift+Space does the same at
// once; a short Space press arms a preview that sounds whenever the play position crosses the
// stamp's place. The key code arms these states; the steps below run everything that follows, in
// their order. Notes sound MPE style on member channels counted down from 15, through the
// processor's preview ring.

#include "roll/view/PianoRollEditor.h"

#include "platform/PhysicalKeyState.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/overlays/RollStampChord.h"
#include "roll/view/RollSubsystems.h"

#include <algorithm>

namespace
{
/** A press held longer than this is a hold, not a tap. */
constexpr juce::int64 kSpaceHoldMs = 300;
constexpr int kPreviewVelocity = 100;
constexpr int kArpSeed = 42;
constexpr int kMissingChannel = 16;
constexpr int kAllNotesOffController = 123;

/** One tick of the preview. Holds what every step needs; the state stays in the roll. */
class StampPreviewTick
{
public:
    StampPreviewTick (PianoRollEditor& rollToRun, juce::int64 nowMs) : roll (rollToRun), st (roll.stamp), now (nowMs) {}

    void run()
    {
        if (roll.processor != nullptr)
        {
            const bool spaceChecked = st.spaceHoldPending || st.chordPreviewSounding;
            const bool spaceDown = spaceChecked && roll.getPhysicalKeys().isSpaceKeyDown();

            checkSpaceHold (spaceDown);
            checkRelease (spaceDown);
            stepArpeggio();
            previewWithTransport();
            cleanUpWhenIdle();
        }

        cleanUpAfterToolChange();
    }

private:
    PianoRollEditor& roll;
    RollStampPreviewState& st;
    const juce::int64 now;
    /** Notes stopped in this tick, so a note listed twice is not stopped twice. */
    std::vector<std::pair<int, int>> stopped;

    //==============================================================================================
    void send (const juce::MidiMessage& message)
    {
        if (roll.processor != nullptr)
            roll.processor->pushPreviewMidi (message);
    }

    static int clampChannel (int channel) noexcept { return juce::jlimit (1, 16, channel); }

    void startNote (int note, int channel)
    {
        channel = clampChannel (channel);
        stopped.erase (std::remove (stopped.begin(), stopped.end(), std::make_pair (note, channel)), stopped.end());
        roll.startPreviewNote (note & 0x7F, channel, (juce::uint8) kPreviewVelocity);
    }

    void noteOff (int note, int channel)
    {
        send (juce::MidiMessage::noteOff (clampChannel (channel), note & 0x7F, (juce::uint8) 0));
    }

    void stopNote (int note, int channel)
    {
        channel = clampChannel (channel);
        const auto pair = std::make_pair (note, channel);

        if (std::find (stopped.begin(), stopped.end(), pair) != stopped.end())
            return;

        stopped.push_back (pair);
        noteOff (note, channel);
        send (juce::MidiMessage::pitchWheel (channel, 8192));
    }

    int channelOf (size_t index) const noexcept
    {
        return index < st.previewChannels.size() ? st.previewChannels[index] : kMissingChannel;
    }

    void addPreview (int note, int channel)
    {
        st.previewNotes.push_back (note);
        st.previewChannels.push_back (channel);
    }

    void startPreview (int note, int channel)
    {
        startNote (note, channel);
        addPreview (note, channel);
    }

    /** Stops every listed preview note on its channel and empties both lists. */
    void stopAllPreviews()
    {
        for (size_t i = 0; i < st.previewNotes.size(); ++i)
            stopNote (st.previewNotes[i], channelOf (i));

        st.previewNotes.clear();
        st.previewChannels.clear();
    }

    /** Takes one note off the lists: the entry of that note on that channel, so the two lists
        keep naming each note's own channel. */
    void removePreview (int note, int channel)
    {
        auto& notes = st.previewNotes;
        size_t index = notes.size();

        for (size_t i = 0; i < notes.size() && index == notes.size(); ++i)
            if (notes[i] == note && channelOf (i) == channel)
                index = i;

        if (index == notes.size())
            index = (size_t) std::distance (notes.begin(), std::find (notes.begin(), notes.end(), note));

        if (index >= notes.size())
            return;

        notes.erase (notes.begin() + (std::ptrdiff_t) index);

        if (index < st.previewChannels.size())
            st.previewChannels.erase (st.previewChannels.begin() + (std::ptrdiff_t) index);
    }

    //==============================================================================================
    /** How many tones the chord has: a chord of one tone is never arpeggiated. */
    size_t toneCount() const
    {
        return roll.getCurrentStampIntervals().size();
    }

    /** The chord on a root as placement builds it. */
    RollStampChord::Chord chordOn (int root) const
    {
        return roll.getStampChordPitches (root);
    }

    float gridTop() const noexcept { return static_cast<float> (roll.view.gridTop); }
    float middleY() const noexcept { return (gridTop() + static_cast<float> (roll.getHeight())) / 2.0f; }

    /** The root under the stamp's last mouse position, else under the mouse now, else the middle. */
    int holdRoot() const
    {
        float y = st.stampMouseY;

        if (y < gridTop() || y < 0.0f)
        {
            const auto mouse = roll.getMousePositionInRoll();
            y = mouse.has_value() && mouse->y >= gridTop() && mouse->y <= static_cast<float> (roll.getHeight())
                    ? mouse->y
                    : middleY();
        }

        return roll.yToPitch (y);
    }

    /** The root under the stamp's last mouse position, else the middle. */
    int syncedRoot() const
    {
        const float y = st.stampMouseY < gridTop() || st.stampMouseY < 0.0f ? middleY() : st.stampMouseY;
        return roll.yToPitch (y);
    }

    /** The held chord: its notes from channel 15 down, the bass below them. */
    void startHeldChord (const RollStampChord::Chord& chord)
    {
        const auto channels = RollStampChord::chordChannels (static_cast<int> (chord.notes.size()));

        for (size_t i = 0; i < chord.notes.size(); ++i)
            startPreview (chord.notes[i], channels.notes[i]);

        if (chord.bass >= 0)
        {
            startPreview (chord.bass, channels.bass);
            st.bassNote = chord.bass;
            st.bassChannel = channels.bass;
        }
    }

    int nextArpNote()
    {
        const auto& sequence = st.arpSequence;

        if (st.stampArpDirection == 3)
            return sequence[(size_t) juce::jlimit (0, (int) sequence.size() - 1, roll.randomIndex ((int) sequence.size()))];

        return sequence[(size_t) (st.arpStep % (int) sequence.size())];
    }

    void stopArpNote()
    {
        if (st.arpNote >= 0 && st.arpChannel >= 0)
            stopNote (st.arpNote, st.arpChannel);

        st.arpRunning = false;
        st.arpNote = st.arpChannel = -1;
    }

    void stopSyncedEvent()
    {
        const auto index = st.syncedPreviewIndex;

        if (index >= 0 && st.syncedPreviewChannel >= 0 && index < (int) st.syncedPreviewNotes.size())
            stopNote (st.syncedPreviewNotes[(size_t) index].note, st.syncedPreviewChannel);

        st.syncedPreviewNotes.clear();
        st.syncedPreviewIndex = st.syncedPreviewChannel = -1;
    }

    void stopBass()
    {
        if (st.bassNote >= 0 && st.bassChannel >= 0)
            stopNote (st.bassNote, st.bassChannel);

        st.bassNote = st.bassChannel = -1;
    }

    //==============================================================================================
    // 1. A Space press held past 300 ms sounds the chord under the mouse instead of toggling play.
    void checkSpaceHold (bool spaceDown)
    {
        if (! st.spaceHoldPending)
            return;

        if (! spaceDown)
        {
            // A tap: the transport toggle of the press stands, and the synced preview is armed.
            st.spaceHoldPending = false;
            return;
        }

        if (now - st.spacePressMs <= kSpaceHoldMs)
            return;

        st.spaceHoldPending = false;
        st.stampPreviewArmed = false;
        st.syncedPreviewSounding = false;
        stopAllPreviews();

        // The press toggled the plug-in's transport; a hold takes that back.
        auto& transport = roll.processor->transport;

        if (transport.transportPlaying.load())
            transport.stopPlayback();
        else
            transport.togglePlayback (roll.tools.markerBeat);

        soundChordAt (holdRoot());
    }

public:
    /** The chord (or its arpeggio) on the root, sounding until the release check or the next
        Space silences it; nothing for a root outside 0..127. */
    void soundChordAt (int root)
    {
        if (root < 0 || root > 127)
            return;

        st.previewRoot = root;
        const auto chord = chordOn (root);

        if (st.stampArp && toneCount() > 1)
        {
            st.arpSequence = RollStampChord::arpSequence (chord, st.stampBassInArp, st.stampArpDirection);
            st.arpStep = 0;
            st.arpRunning = true;
            st.arpLastStepMs = now;
            st.arpNote = st.arpChannel = -1;
            st.syncedPreviewNotes.clear();
            st.syncedPreviewIndex = st.syncedPreviewChannel = -1;

            if (! st.arpSequence.empty())
            {
                st.arpNote = nextArpNote();
                st.arpChannel = RollStampChord::kFirstChannel;
                startPreview (st.arpNote, st.arpChannel);
            }

            if (chord.bass >= 0 && ! st.stampBassInArp)
            {
                startPreview (chord.bass, RollStampChord::kArpBassChannel);
                st.bassNote = chord.bass;
                st.bassChannel = RollStampChord::kArpBassChannel;
            }
        }
        else
        {
            startHeldChord (chord);
        }

        st.chordPreviewSounding = true;
    }

private:
    // 2. Space let go: the held chord or arpeggio stops.
    void checkRelease (bool spaceDown)
    {
        if (! st.chordPreviewSounding || spaceDown)
            return;

        silence();
    }

public:
    /** Everything the chord audition sounds stops: the chord, its arpeggio note, the preview in
        time with the transport and the bass. */
    void silence()
    {
        stopAllPreviews();
        st.previewRoot = -1;
        st.chordPreviewSounding = false;
        stopArpNote();
        stopSyncedEvent();
        stopBass();

        // With nothing playing, clear every member channel in case a note-off was lost to a full
        // ring. The channels the preview uses most go first, should the ring fill again.
        const auto& transport = roll.processor->transport;

        if (! transport.hostPlaying.load() && ! transport.transportPlaying.load())
        {
            for (int channel = RollStampChord::kFirstChannel; channel >= RollStampChord::kLowestChannel; --channel)
            {
                send (juce::MidiMessage::controllerEvent (channel, kAllNotesOffController, 0));
                send (juce::MidiMessage::pitchWheel (channel, 8192));
            }
        }
    }

private:
    // 3. The held arpeggio's next step, at the host's tempo.
    void stepArpeggio()
    {
        if (! st.arpRunning || ! st.chordPreviewSounding || st.arpSequence.empty())
            return;

        const auto stepMs = RollStampChord::arpStepMs (st.stampArpRate, st.stampArpFeel,
                                                       roll.processor->transport.tempoBpm.load());

        if (now - st.arpLastStepMs < stepMs)
            return;

        st.arpLastStepMs = now;

        if (st.arpNote >= 0 && st.arpChannel >= 0)
        {
            // The bend stays: the next note on the channel starts with its own centre.
            noteOff (st.arpNote, st.arpChannel);
            st.previewNotes.clear();
            st.previewChannels.clear();

            if (st.bassNote >= 0 && st.bassChannel >= 0)
                addPreview (st.bassNote, st.bassChannel);
        }

        ++st.arpStep;
        st.arpNote = nextArpNote();
        st.arpChannel = RollStampChord::kFirstChannel;
        startPreview (st.arpNote, st.arpChannel);
    }

    // 4. The armed preview, sounding while a transport crosses the stamp's place.
    void previewWithTransport()
    {
        const auto& transport = roll.processor->transport;
        const bool pluginPlaying = transport.transportPlaying.load();

        if (! st.stampPreviewArmed || ! (roll.timeline.isPlaying || pluginPlaying || transport.hostPlaying.load()))
            return;

        const double beat = pluginPlaying ? transport.transportBeat.load() : roll.timeline.playheadBeat;
        const double start = std::max (0.0, roll.snapTime (roll.xToBeat (st.stampMouseX), false));
        const double end = start + st.stampDefaultLength;
        const bool inside = start <= beat && beat < end;
        if (st.stampArp && toneCount() > 1)
        {
            if (st.syncedPreviewNotes.empty() || ! st.syncedPreviewSounding)
                buildSyncedArpeggio (start, end);

            playSyncedArpeggio (beat);

            if (! inside && st.syncedPreviewSounding)
            {
                const auto index = st.syncedPreviewIndex;

                if (index >= 0 && st.syncedPreviewChannel >= 0 && index < (int) st.syncedPreviewNotes.size())
                    noteOff (st.syncedPreviewNotes[(size_t) index].note, st.syncedPreviewChannel);

                st.previewNotes.clear();
                st.previewChannels.clear();
                st.syncedPreviewNotes.clear();
                st.syncedPreviewIndex = st.syncedPreviewChannel = -1;
                st.syncedPreviewSounding = false;
            }
        }
        else if (inside && ! st.syncedPreviewSounding)
        {
            const int root = syncedRoot();

            if (root >= 0 && root <= 127)
            {
                st.previewRoot = root;
                startHeldChord (chordOn (root));
                st.syncedPreviewSounding = true;
            }
        }
        else if (! inside && st.syncedPreviewSounding)
        {
            stopAllPreviews();
            st.syncedPreviewSounding = false;
        }
    }

    /** The arpeggio's events over the stamp, built once per armed pass. */
    void buildSyncedArpeggio (double start, double end)
    {
        st.syncedPreviewNotes.clear();
        const int root = syncedRoot();

        if (root >= 0 && root <= 127)
        {
            st.previewRoot = root;
            const auto chord = chordOn (root);
            std::vector<Note> held;

            const auto hold = [&] (int pitch)
            {
                Note note;
                note.noteNumber = pitch;
                note.velocity = kPreviewVelocity;
                note.startBeat = start;
                note.lengthBeats = st.stampDefaultLength;
                held.push_back (note);
            };

            if (st.stampBass && st.stampBassInArp && chord.bass >= 0)
                hold (chord.bass);

            for (const int pitch : chord.notes)
                hold (pitch);

            const auto arpeggio = roll.getSubsystems().arpeggiate (held, RollStampChord::arpRateBeats (std::max (0, st.stampArpRate)),
                                                                   st.stampArpFeel, st.stampArpGate, st.stampArpDirection, kArpSeed);

            for (const auto& note : arpeggio)
                st.syncedPreviewNotes.push_back ({ note.noteNumber, note.startBeat, note.startBeat + note.lengthBeats });

            if (st.stampBass && ! st.stampBassInArp && chord.bass >= 0)
                st.syncedPreviewNotes.push_back ({ chord.bass, start, end });
        }

        st.syncedPreviewSounding = true;
    }

    void playSyncedArpeggio (double beat)
    {
        const auto& events = st.syncedPreviewNotes;
        const auto found = std::find_if (events.begin(), events.end(),
                                         [beat] (const auto& e) { return e.start <= beat && beat < e.end; });
        const int index = found != events.end() ? (int) std::distance (events.begin(), found) : -1;

        if (index == st.syncedPreviewIndex)
            return;

        const int old = st.syncedPreviewIndex;

        if (old >= 0 && st.syncedPreviewChannel >= 0 && old < (int) events.size())
        {
            stopNote (events[(size_t) old].note, st.syncedPreviewChannel);
            removePreview (events[(size_t) old].note, st.syncedPreviewChannel);
        }

        if (index >= 0)
        {
            st.syncedPreviewChannel = RollStampChord::kFirstChannel;
            startPreview (events[(size_t) index].note, st.syncedPreviewChannel);
        }
        else
        {
            st.syncedPreviewChannel = -1;
        }

        st.syncedPreviewIndex = index;
    }

    // 5. Preview notes left over with nothing sounding on purpose.
    void cleanUpWhenIdle()
    {
        if (st.previewNotes.empty() || st.chordPreviewSounding || st.stampPreviewArmed || st.syncedPreviewSounding
            || st.arpRunning)
            return;

        stopAllPreviews();
        st.previewRoot = -1;
        stopBass();
    }

    // 6. Another tool: everything stops and every preview member is reset.
    void cleanUpAfterToolChange()
    {
        if (roll.tools.currentTool == RollToolState::stampTool
            || (st.previewNotes.empty() && ! st.chordPreviewSounding && ! st.stampPreviewArmed))
            return;

        stopAllPreviews();
        st.previewRoot = -1;
        st.stampPreviewArmed = false;
        st.syncedPreviewSounding = false;
        st.chordPreviewSounding = false;
        stopArpNote();
        stopSyncedEvent();
        stopBass();
    }
};
} // namespace

void PianoRollEditor::stepStampPreview()
{
    StampPreviewTick (*this, clocks.getWallClockMs()).run();
}

void PianoRollEditor::soundStampChordAt (int root)
{
    StampPreviewTick (*this, clocks.getWallClockMs()).soundChordAt (root);
}

void PianoRollEditor::silenceStampAudition()
{
    StampPreviewTick (*this, clocks.getWallClockMs()).silence();
}

PhysicalKeyState& PianoRollEditor::getPhysicalKeys() const
{
    return physicalKeys != nullptr ? *physicalKeys : PhysicalKeyState::forThisPlatform();
}

int PianoRollEditor::randomIndex (int count) const
{
    if (count <= 0)
        return 0;

    return randomIndexSource ? randomIndexSource (count) : juce::Random::getSystemRandom().nextInt (count);
}
