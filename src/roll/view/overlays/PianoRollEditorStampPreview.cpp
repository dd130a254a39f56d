// The Stamp tool's chord preview, run on the roll's tick: a Space held for more than 300 ms sounds
// the chord (or its arpeggio) under the mouse until Space is let go; Shift+Space does the same at
// once; a short Space press arms a preview that sounds whenever the play position crosses the
// stamp's place. The key code arms these states; the steps below run everything that follows, in
// their order. Notes sound MPE style on member channels counted down from 15, through the
// processor's preview ring.

#include "roll/view/PianoRollEditor.h"

#include "platform/PhysicalKeyState.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/stamps/StampPlacement.h"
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
            const bool spaceChecked = st.stampHoldPending || st.stampAuditionOn;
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

    /** The centred bend, with the expression defaults between it and the note-on when asked. */
    void startNote (int note, int channel, bool withDefaults)
    {
        channel = clampChannel (channel);
        stopped.erase (std::remove (stopped.begin(), stopped.end(), std::make_pair (note, channel)), stopped.end());

        if (withDefaults)
        {
            roll.startPreviewNote (note & 0x7F, channel, (juce::uint8) kPreviewVelocity);
            return;
        }

        send (juce::MidiMessage::pitchWheel (channel, 8192));
        send (juce::MidiMessage::noteOn (channel, note & 0x7F, (juce::uint8) kPreviewVelocity));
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
        return index < st.stampPreviewChannels.size() ? st.stampPreviewChannels[index] : kMissingChannel;
    }

    void addPreview (int note, int channel)
    {
        st.stampPreviewNotes.push_back (note);
        st.stampPreviewChannels.push_back (channel);
    }

    void startPreview (int note, int channel, bool withDefaults)
    {
        startNote (note, channel, withDefaults);
        addPreview (note, channel);
    }

    /** Stops every listed preview note on its channel and empties both lists. */
    void stopAllPreviews()
    {
        for (size_t i = 0; i < st.stampPreviewNotes.size(); ++i)
            stopNote (st.stampPreviewNotes[i], channelOf (i));

        st.stampPreviewNotes.clear();
        st.stampPreviewChannels.clear();
    }

    /** Takes one note off the lists: the entry of that note on that channel, so the two lists
        keep naming each note's own channel. */
    void removePreview (int note, int channel)
    {
        auto& notes = st.stampPreviewNotes;
        size_t index = notes.size();

        for (size_t i = 0; i < notes.size() && index == notes.size(); ++i)
            if (notes[i] == note && channelOf (i) == channel)
                index = i;

        if (index == notes.size())
            index = (size_t) std::distance (notes.begin(), std::find (notes.begin(), notes.end(), note));

        if (index >= notes.size())
            return;

        notes.erase (notes.begin() + (std::ptrdiff_t) index);

        if (index < st.stampPreviewChannels.size())
            st.stampPreviewChannels.erase (st.stampPreviewChannels.begin() + (std::ptrdiff_t) index);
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
    int followRoot() const
    {
        const float y = st.stampMouseY < gridTop() || st.stampMouseY < 0.0f ? middleY() : st.stampMouseY;
        return roll.yToPitch (y);
    }

    /** The held chord: its notes from channel 15 down, the bass below them. */
    void startHeldChord (const RollStampChord::Chord& chord, bool withDefaults)
    {
        const auto channels = RollStampChord::chordChannels (static_cast<int> (chord.notes.size()));

        for (size_t i = 0; i < chord.notes.size(); ++i)
            startPreview (chord.notes[i], channels.notes[i], withDefaults);

        if (chord.bass >= 0)
        {
            startPreview (chord.bass, channels.bass, withDefaults);
            st.stampBassSounding.note = chord.bass;
            st.stampBassSounding.channel = channels.bass;
        }
    }

    int nextArpNote()
    {
        const auto& sequence = st.stampArpNotes;

        if (st.stampArpDirection == 3)
            return sequence[(size_t) juce::jlimit (0, (int) sequence.size() - 1, roll.randomIndex ((int) sequence.size()))];

        return sequence[(size_t) (st.stampArpStep % (int) sequence.size())];
    }

    void stopArpNote()
    {
        if (st.stampArpSounding.note >= 0 && st.stampArpSounding.channel >= 0)
            stopNote (st.stampArpSounding.note, st.stampArpSounding.channel);

        st.stampArpRunning = false;
        st.stampArpSounding.note = st.stampArpSounding.channel = -1;
    }

    void stopFollowNote()
    {
        const auto index = st.stampFollowIndex;

        if (index >= 0 && st.stampFollowChannel >= 0 && index < (int) st.stampFollowNotes.size())
            stopNote (st.stampFollowNotes[(size_t) index].note, st.stampFollowChannel);

        st.stampFollowNotes.clear();
        st.stampFollowIndex = st.stampFollowChannel = -1;
    }

    void stopBass()
    {
        if (st.stampBassSounding.note >= 0 && st.stampBassSounding.channel >= 0)
            stopNote (st.stampBassSounding.note, st.stampBassSounding.channel);

        st.stampBassSounding.note = st.stampBassSounding.channel = -1;
    }

    //==============================================================================================
    // 1. A Space press held past 300 ms sounds the chord under the mouse instead of toggling play.
    void checkSpaceHold (bool spaceDown)
    {
        if (! st.stampHoldPending)
            return;

        if (! spaceDown)
        {
            // A tap: the transport toggle of the press stands, and follow mode is armed.
            st.stampHoldPending = false;
            return;
        }

        if (now - st.stampHoldStart <= kSpaceHoldMs)
            return;

        st.stampHoldPending = false;
        st.stampFollow = false;
        st.stampFollowActive = false;
        stopAllPreviews();

        // The press toggled the plug-in's transport; a hold takes that back.
        auto& transport = roll.processor->transport;

        if (transport.transportPlaying.load())
            transport.stopPlayback();
        else
            transport.togglePlayback (roll.tools.markerBeat);

        soundChordAt (holdRoot(), true);
    }

public:
    /** The chord (or its arpeggio) on the root, sounding until the release check or the next
        Space silences it; nothing for a root outside 0..127. A held Space sends the expression
        defaults before each note, Shift+Space sounds the bare notes. */
    void soundChordAt (int root, bool withDefaults)
    {
        if (root < 0 || root > 127)
            return;

        st.stampAuditionRoot = root;
        const auto chord = chordOn (root);

        if (st.stampArp && toneCount() > 1)
        {
            st.stampArpNotes = RollStampChord::arpSequence (chord, st.stampBassInArp, st.stampArpDirection);
            st.stampArpStep = 0;
            st.stampArpRunning = true;
            st.stampArpLastStep = now;
            st.stampArpSounding.note = st.stampArpSounding.channel = -1;
            st.stampFollowNotes.clear();
            st.stampFollowIndex = st.stampFollowChannel = -1;

            if (! st.stampArpNotes.empty())
            {
                st.stampArpSounding.note = nextArpNote();
                st.stampArpSounding.channel = RollStampChord::kFirstChannel;
                startPreview (st.stampArpSounding.note, st.stampArpSounding.channel, withDefaults);
            }

            if (chord.bass >= 0 && ! st.stampBassInArp)
            {
                startPreview (chord.bass, RollStampChord::kArpBassChannel, withDefaults);
                st.stampBassSounding.note = chord.bass;
                st.stampBassSounding.channel = RollStampChord::kArpBassChannel;
            }
        }
        else
        {
            startHeldChord (chord, withDefaults);
        }

        st.stampAuditionOn = true;
    }

private:
    // 2. Space let go: the held chord or arpeggio stops.
    void checkRelease (bool spaceDown)
    {
        if (! st.stampAuditionOn || spaceDown)
            return;

        silence();
    }

public:
    /** Everything the chord audition sounds stops: the chord, its arpeggio note, the preview in
        time with the transport and the bass. */
    void silence()
    {
        stopAllPreviews();
        st.stampAuditionRoot = -1;
        st.stampAuditionOn = false;
        stopArpNote();
        stopFollowNote();
        stopBass();

        if (roll.processor == nullptr)
            return;

        // With nothing playing, clear every member channel, as a last word to whatever a lost
        // message may have left sounding. The channels the preview uses most go first.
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
        if (! st.stampArpRunning || ! st.stampAuditionOn || st.stampArpNotes.empty())
            return;

        const auto stepMs = RollStampChord::arpStepMs (st.stampArpRate, st.stampArpFeel,
                                                       roll.processor->transport.tempoBpm.load());

        if (now - st.stampArpLastStep < stepMs)
            return;

        st.stampArpLastStep = now;

        if (st.stampArpSounding.note >= 0 && st.stampArpSounding.channel >= 0)
        {
            // The bend stays: the next note on the channel starts with its own centre.
            noteOff (st.stampArpSounding.note, st.stampArpSounding.channel);
            st.stampPreviewNotes.clear();
            st.stampPreviewChannels.clear();

            if (st.stampBassSounding.note >= 0 && st.stampBassSounding.channel >= 0)
                addPreview (st.stampBassSounding.note, st.stampBassSounding.channel);
        }

        ++st.stampArpStep;
        st.stampArpSounding.note = nextArpNote();
        st.stampArpSounding.channel = RollStampChord::kFirstChannel;
        startPreview (st.stampArpSounding.note, st.stampArpSounding.channel, true);
    }

    // 4. The armed preview, sounding while a transport crosses the stamp's place.
    void previewWithTransport()
    {
        const auto& transport = roll.processor->transport;
        const bool pluginPlaying = transport.transportPlaying.load();

        if (! st.stampFollow)
            return;

        // A stopped transport ends the pass; the next run starts it again.
        if (! (roll.timeline.isPlaying || pluginPlaying || transport.hostPlaying.load()))
        {
            if (st.stampFollowActive)
            {
                stopAllPreviews();
                stopFollowNote();
                st.stampFollowActive = false;
            }

            return;
        }

        const double beat = pluginPlaying ? transport.transportBeat.load() : roll.timeline.playheadBeat;
        const double start = std::max (0.0, roll.snapTime (roll.xToBeat (st.stampMouseX), false));
        const double end = start + getStampClickLength (roll);
        const bool inside = start <= beat && beat < end;
        if (st.stampArp && toneCount() > 1)
        {
            if (st.stampFollowNotes.empty() || ! st.stampFollowActive)
                buildFollowArpeggio (start, end);

            playFollowArpeggio (beat);

            if (! inside && st.stampFollowActive)
            {
                const auto index = st.stampFollowIndex;

                if (index >= 0 && st.stampFollowChannel >= 0 && index < (int) st.stampFollowNotes.size())
                    noteOff (st.stampFollowNotes[(size_t) index].note, st.stampFollowChannel);

                st.stampPreviewNotes.clear();
                st.stampPreviewChannels.clear();
                st.stampFollowNotes.clear();
                st.stampFollowIndex = st.stampFollowChannel = -1;
                st.stampFollowActive = false;
            }
        }
        else if (inside && ! st.stampFollowActive)
        {
            const int root = followRoot();

            if (root >= 0 && root <= 127)
            {
                st.stampAuditionRoot = root;
                startHeldChord (chordOn (root), false);
                st.stampFollowActive = true;
            }
        }
        else if (! inside && st.stampFollowActive)
        {
            stopAllPreviews();
            st.stampFollowActive = false;
        }
    }

    /** The arpeggio's events over the stamp, built once per armed pass. */
    void buildFollowArpeggio (double start, double end)
    {
        st.stampFollowNotes.clear();
        const int root = followRoot();

        if (root >= 0 && root <= 127)
        {
            st.stampAuditionRoot = root;
            const auto chord = chordOn (root);
            std::vector<Note> held;

            const auto hold = [&] (int pitch)
            {
                Note note;
                note.noteNumber = pitch;
                note.velocity = kPreviewVelocity;
                note.startBeat = start;
                note.lengthBeats = end - start;
                held.push_back (note);
            };

            if (st.stampBass && st.stampBassInArp && chord.bass >= 0)
                hold (chord.bass);

            for (const int pitch : chord.notes)
                hold (pitch);

            const auto arpeggio = roll.getSubsystems().arpeggiate (held, RollStampChord::arpRateBeats (std::max (0, st.stampArpRate)),
                                                                   st.stampArpFeel, st.stampArpGate, st.stampArpDirection, kArpSeed);

            for (const auto& note : arpeggio)
                st.stampFollowNotes.push_back ({ note.noteNumber, note.startBeat, note.startBeat + note.lengthBeats });

            if (st.stampBass && ! st.stampBassInArp && chord.bass >= 0)
                st.stampFollowNotes.push_back ({ chord.bass, start, end });
        }

        st.stampFollowActive = true;
    }

    void playFollowArpeggio (double beat)
    {
        const auto& events = st.stampFollowNotes;
        const auto found = std::find_if (events.begin(), events.end(),
                                         [beat] (const auto& e) { return e.start <= beat && beat < e.end; });
        const int index = found != events.end() ? (int) std::distance (events.begin(), found) : -1;

        if (index == st.stampFollowIndex)
            return;

        const int old = st.stampFollowIndex;

        if (old >= 0 && st.stampFollowChannel >= 0 && old < (int) events.size())
        {
            stopNote (events[(size_t) old].note, st.stampFollowChannel);
            removePreview (events[(size_t) old].note, st.stampFollowChannel);
        }

        if (index >= 0)
        {
            st.stampFollowChannel = RollStampChord::kFirstChannel;
            startPreview (events[(size_t) index].note, st.stampFollowChannel, true);
        }
        else
        {
            st.stampFollowChannel = -1;
        }

        st.stampFollowIndex = index;
    }

    // 5. Preview notes left over with nothing sounding on purpose.
    void cleanUpWhenIdle()
    {
        if (st.stampPreviewNotes.empty() || st.stampAuditionOn || st.stampFollow || st.stampFollowActive
            || st.stampArpRunning)
            return;

        stopAllPreviews();
        st.stampAuditionRoot = -1;
        stopBass();
    }

    // 6. Another tool: everything stops and every preview member is reset.
    void cleanUpAfterToolChange()
    {
        if (roll.tools.currentTool == RollToolState::stampTool
            || (st.stampPreviewNotes.empty() && ! st.stampAuditionOn && ! st.stampFollow && ! st.stampHoldPending))
            return;

        silence();
        st.stampFollow = false;
        st.stampFollowActive = false;
        st.stampHoldPending = false;
    }
};
} // namespace

void PianoRollEditor::stepStampPreview()
{
    StampPreviewTick (*this, clocks.getWallClockMs()).run();
}

void PianoRollEditor::soundStampChordAt (int root)
{
    StampPreviewTick (*this, clocks.getWallClockMs()).soundChordAt (root, false);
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
