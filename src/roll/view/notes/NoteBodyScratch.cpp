/*
 * Stores LFO top edges; passing the limit drops the newest entry too.
 */
#include "roll/view/notes/NoteBodyScratch.h"

void NoteBodyScratch::storeLfoTop (int noteId, int lfoIndex, float top)
{
    lfoTopCache[{ noteId, lfoIndex }] = top;

    if (lfoTopCache.size() > kLfoTopCacheLimit)
        lfoTopCache.clear();
}
