// Sung frames printed as notes: the print itself is GUI-free; the roll hands it its settings, cleans
// each new note as a voice take and shows the result.

#include "roll/view/PianoRollEditor.h"

#include "ui/foundation/Settings.h"

int PianoRollEditor::framesToNotes (const std::vector<VoiceFrameIn>& frames, float startGate, float holdGate,
                                    float correctionAmount, float retuneMs, bool flatNotes, int transposition,
                                    float velocityWindowMs, std::uint16_t scaleMask, int scaleRoot,
                                    VoiceFrameExtractor pressure, VoiceFrameExtractor slide, VoiceFrameExtractor pan,
                                    float levelFloorDb, float levelCeilingDb)
{
    if (noteStore == nullptr)
        return 0;

    FramesToNotesParams params;
    params.startGate = startGate;
    params.holdGate = holdGate;
    params.correctionAmount = correctionAmount;
    params.retuneMs = retuneMs;
    params.flatNotes = flatNotes;
    params.transposition = transposition;
    params.velocityWindowMs = velocityWindowMs;
    params.scaleMask = scaleMask;
    params.scaleRoot = scaleRoot;
    params.pressure = std::move (pressure);
    params.slide = std::move (slide);
    params.pan = std::move (pan);
    params.levelFloorDb = levelFloorDb;
    params.levelCeilingDb = levelCeilingDb;

    // The print's tempo is the one the roll's time marks follow.
    auto settings = voiceCapture;
    settings.tempoSource = timeMarks.tempoSource;

    const auto ids = printFramesAsNotes (*noteStore, settings, frames, params);

    if (ids.empty())
        return 0;

    // Only the segments' own notes: a note split off one already plays flat.
    if (Settings::get().isVoicePolishPass())
        for (const int id : ids)
            finishRecordedTake (id, true, true);

    syncNoteCache();
    repaintRoll();
    return (int) ids.size();
}
