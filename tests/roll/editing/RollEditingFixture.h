#pragma once

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/FileDropReads.h"
#include "roll/editing/PreviewRingReader.h"
#include "roll/editing/RollMouseDriver.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/RollTestRig.h"
#include "support/FakeRollClocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

namespace nvtest
{
/** The roll as the editing tests see it: 846 x 600 at 100 % on a real processor, zoomX 8 (100 px
    per beat, a quarter-beat grid), rows 20 px, top row 72 (scrollY 55), the Pencil chosen.
    Beats and pitches map to pixels as x = 46 + 100 x beat and a row's centre y = 1550 - 20 x
    pitch (xAt, yAt). The mouse driver sends events with the fixture's clocks; the preview reader
    takes what the roll queued on the processor's preview ring. Repaints and posted calls are
    recorded, not run. */
class RollEditingFixture : public ::testing::Test
{
public:
    RollEditingFixture()
    {
        roll.processor = &processor;
        roll.onRepaintRequest = [this] (juce::Rectangle<int>) { ++repaintCount; };
        // The roll's file reads post from their own threads.
        roll.postAsync = [this] (std::function<void()> call)
        {
            const std::lock_guard<std::mutex> lock (postedLock);
            posted.push_back (std::move (call));
        };
        roll.setSize (846, 600);
        roll.view.zoomX = 8.0f;
        roll.view.zoomY = 5.12f;
        roll.view.scrollX = 0.0f;
        roll.view.scrollY = 55.0f;
        roll.tools.currentTool = RollToolState::pencilTool;
    }

    static float xAt (double beat)  { return static_cast<float> (46.0 + 100.0 * beat); }
    static float yAt (double pitch) { return static_cast<float> (1550.0 - 20.0 * pitch); }

    NoteStore& store() { return processor.noteStore; }

    /** The store's notes, in store order. */
    std::vector<Note> notes() const { return processor.noteStore.copyNotes(); }

    /** Adds a note through the store and refreshes the roll's copy; returns its id. */
    int addNote (int noteNumber, double start, double length, CurvePointList pitchPoints = {})
    {
        const int id = processor.noteStore.createNote (noteNumber, start, length);

        if (! pitchPoints.empty())
            processor.noteStore.setPitchPoints (id, pitchPoints);

        roll.syncNoteCache();
        return id;
    }

    NorvalentoAudioProcessor processor;
    FakeRollClocks clocks;
    PianoRollEditor roll { processor.noteStore, clocks };
    RollMouseDriver mouse { roll, clocks };
    PreviewRingReader preview { processor };
    int repaintCount = 0;
    std::vector<std::function<void()>> posted;
    std::mutex postedLock;

    /** Lets the roll's reads of dragged and dropped notes files finish what they do on their own
        threads, then runs every call posted so far. */
    void finishFileDropReads()
    {
        waitForFileDropReads (roll);
        std::vector<std::function<void()>> calls;

        {
            const std::lock_guard<std::mutex> lock (postedLock);
            calls.swap (posted);
        }

        for (auto& call : calls)
            call();
    }
};
} // namespace nvtest
