#pragma once

#include "model/ChordShape.h"
#include "roll/panels/stamps/CustomChord.h"
#include "roll/panels/stamps/PatternStamp.h"

#include <juce_graphics/juce_graphics.h>

#include <limits>
#include <vector>

/** The Stamp tool's chord and the preview that sounds it: held Space, Shift+Space and the preview
    in time with the transport. Notes sound on member channels counted down from 15. */
struct RollStampPreviewState
{
    /** Chord family, its inversion and the stamp's length in beats. */
    int stampFamily = 2;
    int stampChordIndex = 0;
    int stampInversion = 0;
    double stampDefaultLength = 4.0;
    /** The last mouse position over the canvas with the Stamp tool; -1 while none. */
    float stampMouseX = -1.0f;
    float stampMouseY = -1.0f;

    bool stampArp = false;
    /** Index into the rate table (4 beats .. 1/16 beat). */
    int stampArpRate = 3;
    /** 0 straight, 1 dotted, 2 triplet. */
    int stampArpFeel = 0;
    /** 0 Up, 1 Dn, 2 UD, 3 Rnd (the panel's chips, in order). */
    int stampArpDirection = 0;
    double stampArpGate = 0.8;
    bool stampBass = false;
    bool stampBassInArp = false;

    /** A note the audition sounds on its channel (1..16); -1 while none. */
    struct SoundingNote
    {
        int note = -1;
        int channel = -1;
    };

    // The chord audition: Shift+Space, or Space held past a moment, sounds the chord under the
    // mouse until Space is let go.
    bool stampAuditionOn = false;
    int stampAuditionRoot = -1;
    /** A plain Space press waits to become a hold; its wall-clock time in ms. */
    bool stampHoldPending = false;
    juce::int64 stampHoldStart = 0;
    /** Wall-clock time of the last counted Space press; presses closer than kSpaceRepeatMs count once. */
    juce::int64 stampLastSpace = std::numeric_limits<juce::int64>::min() / 2;
    static constexpr juce::int64 kSpaceRepeatMs = 200;
    /** The sounding notes and, in the same order, their channels. */
    std::vector<int> stampPreviewNotes, stampPreviewChannels;

    // The held arpeggio: the pitches it cycles through and the note it sounds now.
    bool stampArpRunning = false;
    std::vector<int> stampArpNotes;
    int stampArpStep = 0;
    juce::int64 stampArpLastStep = 0;
    SoundingNote stampArpSounding, stampBassSounding;

    /** A plain Space press arms the follow mode: the chord under the mouse sounds while the running
        transport passes it. Active once the pass's notes are worked out. */
    bool stampFollow = false;
    bool stampFollowActive = false;

    struct FollowNote
    {
        int note = 0;
        double start = 0.0;
        double end = 0.0;
    };

    std::vector<FollowNote> stampFollowNotes;
    int stampFollowIndex = -1;
    int stampFollowChannel = -1;

    /** The pattern browser's search text and scroll. */
    juce::String stampSearchText;
    float stampBrowserScroll = 0.0f;
    /** The Stamp panel shows its Patterns tab (else its Chords tab). */
    bool stampPatternsTab = false;
    /** The pattern list as its painter last drew it; empty while not shown. */
    juce::Rectangle<float> patternListBounds;
    /** Wheel movement collected towards the next chord, family or inversion step. */
    float stampWheelAccumulator = 0.0f;

    // The Stamp panel: its rectangles as its painter stored them (empty while not drawn), its
    // drags and the chord placement a grid press arms.
    juce::Rectangle<float> stampPanelRect, stampCustomChordButtonRect, stampGateRect;
    juce::Point<float> stampPanelPosition, stampPanelLastDrag;
    bool stampPanelMove = false;
    bool stampGateSlider = false;
    /** A grid press armed a chord placement at the anchor; the release places it. */
    bool stampPlacement = false;
    double stampAnchorBeat = 0.0;
    int stampAnchorPitch = 60;
    juce::Point<int> stampDragPoint;
    /** The last grid press landed on a note (or began a box selection), not on empty grid. */
    bool stampPressOnNote = false;

    /** The custom-chord builder: while on, presses name and build a chord of the user's. */
    bool customChordDraw = false;
    juce::String customChordName;
    std::vector<int> customChordIntervals { 0 };
    bool customChordAllowInversions = true;
    int customChordFamily = ChordShape::kCustomFamilyIndex;
    bool customChordDragging = false;
    /** How far the builder's dialog was dragged from its place, and the pointer at the last drag event. */
    juce::Point<float> customChordDragOffset, customChordLastDrag;
    /** The custom chord being edited, which saving replaces; -1 a new one. */
    int customChordEditIndex = -1;

    /** Opens the builder on a new chord: no name, the root alone. */
    void openNewCustomChord()
    {
        openCustomChordBuilder ({ {}, "Custom", true, { 0 } }, -1);
    }

    /** Opens the builder on the saved chord at the index, which saving replaces. */
    void openCustomChordBuilder (const CustomChord& chord, int index)
    {
        customChordName = chord.name;
        customChordIntervals = chord.intervals;
        customChordAllowInversions = chord.allowInversions;
        customChordFamily = ChordShape::kCustomFamilyIndex;
        customChordEditIndex = index;
        customChordDragging = false;
        customChordDraw = true;
    }

    // The pattern browser: the library index of the pattern the Stamp tool places, -1 none.
    int stampPatternIndex = -1;
    juce::String stampTagFilter;
    juce::Rectangle<float> patternOpenFolderRect, patternRescanRect;

    // The Save-as-Pattern card: the pattern being saved and the tags chosen for it.
    PatternStamp pendingPattern;
    juce::StringArray pendingPatternTags;
};
