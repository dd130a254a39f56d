#pragma once

#include "model/Note.h"
#include "roll/view/notes/ChopPreview.h"
#include "roll/view/notes/ExpressionGradient.h"
#include "roll/view/notes/NoteBodyScratch.h"
#include "roll/view/notes/NoteLayerCache.h"
#include "roll/view/notes/PitchPointSprites.h"
#include "roll/view/notes/SharedBendPreview.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

/** What the note layer and the note painter keep from frame to frame: their working memory, the
    chop preview's parts and the pitch range that pitch colouring maps over. Nothing here is a
    note of the sketch; all of it can be rebuilt from the note copy at any time. */
struct RollNotePaintState
{
    /** The body builders' scratch arrays, and the top edge of every drawn pitch-LFO wave
        (bodyScratch.lfoTopCache) that the LFO labels are placed above. */
    NoteBodyScratch bodyScratch;

    /** Parts of each chopped note by note id, each cut for the note's look at one horizontal zoom
        (emptied when the zoom changes). A new version of the note copy drops the parts of notes
        the last version did not draw. */
    std::map<int, ChopPreviewEntry> chopPreviewCache;
    std::int64_t chopPreviewCacheVersion = -1;
    float chopPreviewCachePixelsPerBeat = -1.0f;

    /** The frame's unselected and selected notes, in painting order. They point into noteCache
        only during the note layer; kept between frames so the layer does not allocate for them. */
    std::vector<const Note*> unselectedNotes;
    std::vector<const Note*> selectedNotes;
    /** Their places in noteCache, item by item. */
    std::vector<int> unselectedIndices;
    std::vector<int> selectedIndices;

    /** The notes that may drive the shared pitch wheel, rebuilt for each frame that draws the
        shared-bend previews, the few of them that overlap the note being previewed, and its
        samples (x, played pitch). */
    SharedBendDrivers bendDrivers;
    std::vector<const Note*> bendCandidates;
    std::vector<juce::Point<float>> bendSamples;

    /** Pictures of pitch points by look and position within a pixel. */
    PitchPointSprites pointSprites;

    /** A path the layer's thin overlays (LFO marks, trails, chop ranges) are built in, so they
        reuse its storage. */
    juce::Path strokeScratch;

    /** The layer's picture of everything it draws from the notes and the view. */
    NoteLayerCache layerCache;

    /** The LFO tops (index of the pitch LFO, top edge) each note's body noted when it was last
        built for the layer's picture, by note id. The edges are kept unscrolled (the vertical
        scroll in pixels added), so a body the picture keeps while the view scrolls gives them
        back where they now are. */
    std::unordered_map<int, std::vector<std::pair<int, float>>> bodyLfoTops;

    /** The notes of the frame's span of beats in list order (RollNoteIndex::collectInSpan), for
        the passes that draw in list order; kept so the layer does not allocate for them. */
    std::vector<int> spanNotes;
    /** The selected notes in list order (end handles). */
    std::vector<int> selectedInOrder;

    /** How many curve samples the last frame took for the overlays that follow a note's whole
        length (LFO marks, chop ranges, shared-bend previews), and how many pairs it read of the
        trails of notes being recorded. The first grow with what is visible, never with a note's
        full length, and the trails never past their size: tests read them to hold the layer to
        that. */
    struct SampleCounts
    {
        int lfoMarks = 0;
        int chopRanges = 0;
        int sharedBend = 0;
        int recordingTrails = 0;
    };

    SampleCounts samples;
};
