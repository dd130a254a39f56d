// The chop preview: a chopped note is painted as the notes it sounds as (lead-in, slices, tail),
// cut once per version of the note copy and horizontal zoom, then its own point handles on top.

#include "roll/view/PianoRollEditor.h"

bool PianoRollEditor::paintChopPreview (juce::Graphics& g, const Note& note, bool selected, const NotePaintFrame& frame)
{
    auto& cache = notePaint.chopPreviewCache;

    if (notePaint.chopPreviewCacheVersion != noteCacheVersion
        || notePaint.chopPreviewCachePixelsPerBeat != frame.pixelsPerBeat)
    {
        cache.clear();
        notePaint.chopPreviewCacheVersion = noteCacheVersion;
        notePaint.chopPreviewCachePixelsPerBeat = frame.pixelsPerBeat;
    }

    const auto [entry, made] = cache.try_emplace (note.id);

    if (made)
        buildChopPreviewEntry (note, entry->second);

    if (! entry->second.built)
        return false;

    // The parts are plain notes: painting them never reaches back into this cache.
    for (const auto& part : entry->second.parts)
        paintNote (g, part, selected, frame);

    paintPointHandles (g, note, selected, frame);
    return true;
}
