// The chop preview: a chopped note is painted as the notes it sounds as (lead-in, slices, tail),
// cut again when its look or the horizontal zoom changes, then its own point handles on top.

#include "roll/view/PianoRollEditor.h"

bool PianoRollEditor::paintChopPreview (juce::Graphics& g, const Note& note, bool selected, const NotePaintFrame& frame)
{
    auto& np = notePaint;
    auto& cache = np.chopPreviewCache;

    if (np.chopPreviewCachePixelsPerBeat != frame.pixelsPerBeat)
    {
        cache.clear();
        np.chopPreviewCachePixelsPerBeat = frame.pixelsPerBeat;
    }

    if (np.chopPreviewCacheVersion != noteCacheVersion)
    {
        // The parts of notes not drawn in the last version (gone, scrolled away or kept in the
        // layer's picture) are let go, so the cache holds what the frames draw, not the sketch.
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.drawnInVersion == np.chopPreviewCacheVersion ? std::next (it) : cache.erase (it);

        np.chopPreviewCacheVersion = noteCacheVersion;
    }

    auto& entry = cache[note.id];
    const auto look = noteLookFingerprint (note);

    // A preview step changes the notes it reaches; the others keep their parts from the last cut.
    if (! entry.cut || entry.cutFor != look)
    {
        buildChopPreviewEntry (note, entry);
        entry.cutFor = look;
        entry.cut = true;
    }

    entry.drawnInVersion = noteCacheVersion;

    if (! entry.built)
        return false;

    // The parts are plain notes: painting them never reaches back into this cache.
    for (const auto& part : entry.parts)
        paintNote (g, part, selected, frame);

    paintPointHandles (g, note, selected, frame);
    return true;
}
