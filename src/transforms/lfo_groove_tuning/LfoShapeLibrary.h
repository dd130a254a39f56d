#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** One listed shape of an opened saved-shapes menu. */
struct SavedShapeEntry
{
    juce::String path;
    /** The file name without its extension. */
    juce::String name;
    CurvePointList points;
    /** Envelope values in 0..1 (saved from the depth or speed tab); false: shape values in -1..+1. */
    bool range01 = false;
};

/** The shape library, "Norvalento/Shapes" in the user's documents; created (with its parents) on
    every call, a failure ignored. */
juce::File getShapesFolder();

/** base, a blank and n with at least two digits, and ".nvshape": "Shape 01.nvshape",
    "Depth 12.nvshape", "Speed 100.nvshape". */
juce::String makeShapeFileName (const juce::String& base, int n);

/** "Shape", "Depth" or "Speed" for the dialog's tab 0, 1 or 2. */
juce::String shapeFileBase (int tab);

/** The folder's child makeShapeFileName (base, n) for the smallest n from 1 whose name nothing
    in the folder takes yet. A folder of that name takes it too: a file could not be written
    there, and the curve would be lost without a word. */
juce::File nextShapeFile (const juce::File& folder, const juce::String& base);

/** A shape file's object: "points" then "range01". */
juce::var shapeFileVar (const CurvePointList& points, bool range01);

/** A wave file's object: "points" then "version" 1. */
juce::var waveFileVar (const CurvePointList& points);

/** The shape files directly in the folder ("*.nvshape"), sorted by full path ignoring case; a file
    that is unreadable, not a JSON object or has fewer than two points is left out. */
std::vector<SavedShapeEntry> listSavedShapes (const juce::File& folder);

/** A saved curve as the editor of a tab takes it: moved from 0..1 to -1..+1 (value 2v - 1, handle
    heights doubled) or back (value v/2 + 1/2, handle heights halved) when its range is not the
    tab's, then every value clamped into minValue..maxValue; times and handle widths stay, and
    handles are never clamped. */
CurvePointList shapePointsForTab (const SavedShapeEntry& entry, bool envelopeTab, double minValue, double maxValue);

/** The points of a wave file: nothing unless it is a readable JSON object whose "points" is a
    non-empty array. Taken as they are: no range conversion, no clamping. */
std::optional<CurvePointList> readWaveFile (const juce::File& file);

/** The pattern the wave choosers offer. */
inline constexpr const char* kWavePattern = "*.nvwav";

/** The file a chosen export target becomes: its extension replaced by (or extended with) ".nvwav". */
juce::File waveFileFor (const juce::File& chosen);
