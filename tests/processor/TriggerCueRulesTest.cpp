/*
 * Holds the cue rules as named checks, each a small lambda that builds its own input and runs it
 * through the loader, the section measurement or a CueRig. A CueRig commits its cues, and each key
 * call then takes read guards on the committed snapshots and passes one MIDI event to
 * TriggerPlayback. The result is read from the transport, from the playback's fields or from the
 * MIDI that passes on. A new rig for each case keeps a held key or an active voice from leaking
 * into the next.
 */
#include "io/PluginStateLists.h"
#include "processor/TriggerPlayback.h"

#include <gtest/gtest.h>

#include <functional>

// The trigger cue's rules as one table run against the built code: loading limits and defaults,
// which cue a key fires, channel 16, the bar-lock phase, the measured range and the POLY limit.

namespace
{
struct CueRig
{
    TransportState transport;
    NoteMidiEngine engine;
    TriggerSnapshots snapshots;
    // Built from the transport and engine above it, so those two must stay declared first.
    TriggerPlayback playback { transport, engine };
    juce::MidiBuffer passThrough, outMidi;
    std::vector<Note> notes;
    TriggerPlayback::BlockContext context;

    // The buffers get their room up front, and the context points at this rig's own outMidi. Cues
    // are moved into the editable list and then committed, because key() reads the snapshot and
    // not the list.
    explicit CueRig (std::vector<TriggerCue> cues, bool poly = false)
    {
        passThrough.ensureSize (4096);
        outMidi.ensureSize (4096);
        context.outMidi = &outMidi;
        playback.triggerPolyMode = poly ? 1 : 0;
        snapshots.triggerCues = std::move (cues);
        snapshots.commitTriggerChanges();
    }

    /** Sends one key; the MIDI that passes on is left in passThrough. */
    void key (int note, bool on = true, int channel = 1)
    {
        juce::MidiBuffer midi;
        midi.addEvent (on ? juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100)
                          : juce::MidiMessage::noteOff (channel, note), 0);
        // Both guards live until the call returns, so the cue and route snapshots stay held while
        // processTriggerInput reads them.
        TriggerSnapshots::CueSnapshotReadGuard cues (snapshots);
        TriggerSnapshots::ModRouteSnapshotReadGuard routes (snapshots);
        playback.processTriggerInput (midi, passThrough, *cues, *routes, notes, context);
    }

    /** The cue the last key fired, -1 when it fired none (MONO). */
    int firedCue() const { return playback.triggerActive.load() ? playback.lastCueIndex : -1; }
};

TriggerCue cueOn (int note, bool allOctaves = false, bool anyKey = false, bool enabled = true)
{
    TriggerCue cue;
    cue.note = note;
    cue.allOctaves = allOctaves;
    cue.anyKey = anyKey;
    cue.enabled = enabled;
    return cue;
}

Note noteAt (double start, double length)
{
    Note n;
    n.noteNumber = 60;
    n.startBeat = start;
    n.lengthBeats = length;
    n.id = 1;
    return n;
}

// Wraps the given elements in a TriggerCues root so that the real loader parses them. The XML
// document is local, so the cues must come back as values that don't refer to it.
std::vector<TriggerCue> loadCues (const juce::String& cueElements)
{
    pugi::xml_document document;
    const auto text = ("<TriggerCues>" + cueElements + "</TriggerCues>").toStdString();
    document.load_string (text.c_str());
    return PluginStateLists::triggerCuesFromXml (document.child ("TriggerCues"));
}
} // namespace

TEST (TriggerCueRules, EveryRuleHoldsForTheBuiltCode)
{
    struct Rule
    {
        const char* what;
        // The check returns void because the ASSERT macros need that. A failed ASSERT then leaves
        // only its own rule, and the loop goes on to the next.
        std::function<void()> check;
    };

    const Rule rules[] = {
        { "a state of 20 cues loads the first 16; defaults fill what is missing", []
          {
              juce::String cues;
              for (int i = 0; i < 20; ++i)
                  cues << "<Cue note=\"" << (40 + i) << "\" beat=\"" << i << "\"/>";

              const auto loaded = loadCues (cues);
              ASSERT_EQ (loaded.size(), 16u);
              // Notes count up from 40, so the last cue kept, at index 15, has note 55. Index 9
              // gets colour 9 % 8 = 1, and names count from one, so index 2 is Trigger 3.
              EXPECT_EQ (loaded[15].note, 55);
              EXPECT_EQ (loaded[9].colorIndex, 1) << "a missing colour is the position modulo 8";
              EXPECT_EQ (loaded[2].name, "Trigger 3");
              EXPECT_TRUE (loaded[0].enabled);
          } },
        { "loopDur without an end sets the end", []
          {
              const auto loaded = loadCues ("<Cue beat=\"6\" loopDur=\"4\" sync=\"12\" colorIndex=\"5\" name=\"Lead\"/>");
              ASSERT_EQ (loaded.size(), 1u);
              // The end is the beat plus the loop length: 6 + 4 = 10.
              EXPECT_EQ (loaded[0].endBeat, 10.0);
              EXPECT_EQ (loaded[0].sync, 7) << "sync is clamped to 0..7";
              EXPECT_EQ (loaded[0].colorIndex, 5);
              EXPECT_EQ (loaded[0].name, "Lead");
          } },
        { "allOctaves on 62 fires from 2, 14 ... 122 and from nothing else", []
          {
              for (int key = 0; key < 128; ++key)
              {
                  CueRig rig ({ cueOn (62, true) });
                  rig.key (key);
                  // 62 % 12 is 2, so a key fires when it leaves the same remainder, whatever its
                  // octave.
                  EXPECT_EQ (rig.firedCue(), key % 12 == 2 ? 0 : -1) << key;
              }
          } },
        { "a specific key wins over an earlier any-key cue; a muted cue never fires", []
          {
              CueRig rig ({ cueOn (0, false, true), cueOn (62) });
              rig.key (62);
              EXPECT_EQ (rig.firedCue(), 1);

              // Key 50 has no cue of its own, so the any-key cue at index 0 takes it.
              CueRig any ({ cueOn (0, false, true), cueOn (62) });
              any.key (50);
              EXPECT_EQ (any.firedCue(), 0);

              CueRig muted ({ cueOn (50, false, true, false) });
              muted.key (50);
              EXPECT_EQ (muted.firedCue(), -1);
          } },
        { "channel 16 fires nothing and passes untouched", []
          {
              // The any-key cue would take key 60 on another channel, so only the channel can be
              // what stops it.
              CueRig rig ({ cueOn (0, false, true) });
              rig.key (60, true, 16);
              EXPECT_EQ (rig.firedCue(), -1);
              ASSERT_EQ (rig.passThrough.getNumEvents(), 1);
              const auto m = rig.passThrough.begin().operator*().getMessage();
              EXPECT_TRUE (m.isNoteOn() && m.getChannel() == 16 && m.getNoteNumber() == 60 && m.getVelocity() == 100);
          } },
        { "sync 4 in 4/4: host at 21.5 enters 5.5 in, at 31.95 from the top, stopped from the top", []
          {
              // The cue is entered by the host's distance past the last whole sync period. 21.5 is
              // 5.5 past beat 16, so playback starts at 8 + 5.5 = 13.5. 31.95 is only 0.05 short
              // of beat 32 and counts as the period's start. Without a valid host position the
              // phase is 0.
              const struct { bool playing; double position; double entered; } cases[] = {
                  { true, 21.5, 5.5 }, { true, 31.95, 0.0 }, { false, 21.5, 0.0 } };

              for (const auto& c : cases)
              {
                  auto cue = cueOn (60);
                  cue.beat = 8.0;
                  cue.sync = 4;
                  CueRig rig ({ cue });
                  rig.context.hostPositionValid = c.playing;
                  rig.context.hostPosition = c.position;
                  rig.key (60);
                  EXPECT_DOUBLE_EQ (rig.transport.transportBeat.load(), 8.0 + c.entered) << c.position;
              }
          } },
        { "a range from the notes: to beat + 5.2 is 8 beats, none is a bar, far is 64", []
          {
              // The latest end is 3 + 4.2 = 7.2, which is 5.2 after the start at 2 and is rounded
              // up to two bars of 4. The far note ends 101 beats after the start and meets the
              // limit of 64.
              const std::vector<Note> near { noteAt (2.0, 3.0), noteAt (3.0, 4.2) };
              const std::vector<Note> far { noteAt (3.0, 100.0) };
              EXPECT_DOUBLE_EQ (TriggerPlayback::measureSectionLength (near, 2.0, 4.0), 8.0);
              EXPECT_DOUBLE_EQ (TriggerPlayback::measureSectionLength ({}, 2.0, 4.0), 4.0);
              EXPECT_DOUBLE_EQ (TriggerPlayback::measureSectionLength (far, 2.0, 4.0), 64.0);
          } },
        { "POLY: eight keys play eight voices, a ninth plays nothing but is taken", []
          {
              CueRig rig ({ cueOn (0, false, true) }, true);

              for (int key = 60; key < 68; ++key)
                  rig.key (key);

              EXPECT_TRUE (rig.playback.anyVoiceActive());
              rig.key (70);
              EXPECT_EQ (rig.passThrough.getNumEvents(), 0) << "the key is consumed";
              // -1 means the key holds no voice, so the eight that already sound are not stolen
              // from.
              EXPECT_EQ (rig.playback.voiceOfKey[70], -1);

              int active = 0;
              for (const auto& voice : rig.playback.triggerVoices)
                  active += voice.active ? 1 : 0;
              EXPECT_EQ (active, 8);
          } },
    };

    for (const auto& rule : rules)
    {
        // Adds the rule's text to a failure inside its lambda, which would otherwise not say which
        // rule broke.
        SCOPED_TRACE (rule.what);
        rule.check();
    }
}
