#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/ThemeStore.h"

#include <benchmark/benchmark.h>

// Restyling a sketch of 2,000 notes that all follow the default design: a theme tile's change
// (every note recoloured, one undo step) and the pen taking over a pressed note's colours (every
// other note recoloured in one store batch). Each must stay well inside a frame's worth of
// waiting: under 20 ms.
namespace
{
constexpr int kDesignRollNotes = 2000;

struct DesignRoll
{
    DesignRoll()
    {
        for (int i = 0; i < kDesignRollNotes; ++i)
        {
            Note note;
            note.noteNumber = 36 + i % 48;
            note.startBeat = 0.25 * i;
            note.lengthBeats = 0.5;
            const int id = store.addNoteWithData (note);
            store.setCustomColours (id, 0xFF22C55E, 0xFF16A34A);
            store.setDesignDefault (id, true);
            ids.push_back (id);
        }

        roll.setSize (1000, 600);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.syncNoteCache();
    }

    NoteStore store;
    PianoRollEditor roll { store };
    std::vector<int> ids;
};

void BM_ThemeChangeRecolours2000Notes (benchmark::State& state)
{
    DesignRoll r;
    const int before = ThemeStore::get().getSkinIndex();
    int skin = 0;

    for (auto _ : state)
    {
        skin = 1 - skin;
        r.roll.selectThemeSkin (skin);
    }

    ThemeStore::get().setSkinIndex (before);
}
BENCHMARK (BM_ThemeChangeRecolours2000Notes)->Unit (benchmark::kMillisecond);

void BM_AdoptNoteDesignRecolours2000Notes (benchmark::State& state)
{
    DesignRoll r;
    bool flip = false;

    for (auto _ : state)
    {
        // The pen wore other colours: the pressed note's become the pen's and its followers'.
        flip = ! flip;
        r.roll.design.designColourA = flip ? 0xFF000001 : 0xFF000002;
        r.roll.adoptNoteDesign (r.ids.front());
    }
}
BENCHMARK (BM_AdoptNoteDesignRecolours2000Notes)->Unit (benchmark::kMillisecond);
} // namespace
