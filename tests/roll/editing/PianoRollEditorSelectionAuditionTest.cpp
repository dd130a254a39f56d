#include "roll/editing/RollEditingFixture.h"

// The chord a press on several selected notes sounds: each selected note sounding at the beat
// under the pointer, on its own channel from 2, bent to its curve there.

namespace nvtest
{
namespace
{
using Texts = std::vector<std::string>;

const Texts kDefaults (int channel)
{
    const auto c = std::to_string (channel);
    return { "cc " + c + " 10 64", "cc " + c + " 74 64", "pressure " + c + " 127" };
}

Texts sounding (int channel, int bend, int note)
{
    Texts texts { "wheel " + std::to_string (channel) + " " + std::to_string (bend) };
    const auto defaults = kDefaults (channel);
    texts.insert (texts.end(), defaults.begin(), defaults.end());
    texts.push_back ("on " + std::to_string (channel) + " " + std::to_string (note) + " 80");
    return texts;
}
} // namespace

class PianoRollEditorSelectionAudition : public RollEditingFixture
{
public:
    void select (std::initializer_list<int> ids)
    {
        roll.selection.selectedNoteIds = ids;
        roll.selection.focusNoteId = *ids.begin();
    }
};

TEST_F (PianoRollEditorSelectionAudition, OneNoteIsSilentTenSoundTheirFirstEightBentToTheirCurves)
{
    const int lone = addNote (60, 0.0, 1.0);
    select ({ lone });
    roll.auditionSelectedNotesAt (xAt (0.5));
    EXPECT_TRUE (preview.drain().empty()) << "one selected note: nothing";

    // Ten notes at the beat; the first lies 2 semitones up there and is bent 8533 at a bend range
    // of 48; a note elsewhere in time stays silent.
    processor.noteStore.removeNote (lone);
    std::vector<int> ids;
    CurvePointList up (2);
    up[0].time = 0.0;
    up[0].value = 2.0;
    up[1].time = 1.0;
    up[1].value = 2.0;
    ids.push_back (addNote (60, 0.0, 1.0, up));
    ids.push_back (addNote (80, 2.0, 1.0));

    for (int pitch = 61; pitch < 70; ++pitch)
        ids.push_back (addNote (pitch, 0.0, 1.0));

    roll.selection.selectedNoteIds = std::set<int> (ids.begin(), ids.end());
    processor.mpePitchBendRange = 48;
    roll.auditionSelectedNotesAt (xAt (0.5));

    Texts expected = sounding (2, 8533, 60);
    for (int channel = 3; channel <= 9; ++channel)
    {
        const auto more = sounding (channel, 8192, 58 + channel);
        expected.insert (expected.end(), more.begin(), more.end());
    }

    // Forty messages: the ring holds them all beside the slots kept for messages that end a
    // sound (a smaller ring would drop the rest, as the audio thread would between two blocks).
    constexpr size_t ringHolds = decltype (processor.previewMidiRing)::kCapacity - 1
                               - NorvalentoAudioProcessor::kPreviewSlotsKeptForEnds;
    static_assert (ringHolds >= 40, "eight auditioned notes fit the preview ring");
    EXPECT_EQ (preview.drain(), expected);

    ASSERT_EQ (roll.keyNotes.auditionNotes.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (roll.keyNotes.auditionNotes[(size_t) i].channel, 2 + i);
        EXPECT_EQ (roll.keyNotes.auditionNotes[(size_t) i].noteNumber, i == 0 ? 60 : 60 + i);
    }
    EXPECT_EQ (roll.keyNotes.auditionNotes[0].bend, 8533);

    // The release ends them all, recentring their channels, and clears channel 16 for good.
    mouse.release (xAt (0.5), yAt (60));
    const auto heard = preview.drain();
    ASSERT_EQ (heard.size(), 18u);
    EXPECT_EQ (heard[0], "off 2 60");
    EXPECT_EQ (heard[1], "wheel 2 8192");
    EXPECT_EQ (heard[15], "wheel 9 8192");
    EXPECT_EQ (heard[16], "cc 16 120 0");
    EXPECT_TRUE (roll.keyNotes.auditionNotes.empty());
}

TEST_F (PianoRollEditorSelectionAudition, AChordWhoseReleaseWasLostIsSilencedByTheNext)
{
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (64, 0.0, 1.0);
    select ({ a, b });
    roll.auditionSelectedNotesAt (xAt (0.5));

    // The focus went elsewhere mid-drag while the sketch played: no release, no All Notes Off.
    processor.transport.transportPlaying = true;
    roll.focusLost (juce::Component::focusChangedDirectly);
    preview.drain();

    select ({ a });
    roll.auditionSelectedNotesAt (xAt (0.5));
    EXPECT_EQ (preview.drain(), (Texts { "off 2 60", "wheel 2 8192", "off 3 64", "wheel 3 8192" }));
    EXPECT_TRUE (roll.keyNotes.auditionNotes.empty());
}

TEST_F (PianoRollEditorSelectionAudition, ThePitchModeNoticeNamesTheWayBack)
{
    roll.showPitchModeNotice();
    EXPECT_EQ (roll.notices.bannerLine1, "Switch to Pitch mode to place notes");
    EXPECT_EQ (roll.notices.bannerLine2, "Press Alt+1 or click the Pitch lane button");
    EXPECT_TRUE (roll.notices.bannerActive);
}
} // namespace nvtest
