/*
 * Keeps single curves as JSON files, either in the shapes folder or wherever the user exports a
 * wave. For saving, a free numbered file name and a JSON object are made separately, and writing
 * is left to the caller. For loading, listSavedShapes reads a folder into entries that remember
 * their value range, and shapePointsForTab turns one entry into points for a tab. Wave files carry
 * no range, so their points come back as stored.
 */
#include "transforms/lfo_groove_tuning/LfoShapeLibrary.h"

#include "platform/KnownFolders.h"
#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"
#include "transforms/lfo_groove_tuning/LfoShapes.h"

#include <algorithm>

namespace
{
// Written into each wave file; readWaveFile does not look at it.
constexpr int kWaveVersion = 1;
constexpr const char* kShapeExtension = ".nvshape";
constexpr const char* kWaveExtension = ".nvwav";
/** Far beyond any folder a person fills by hand; stops the search on a folder that answers
    every name (an unreadable one). */
constexpr int kMaxShapeNumber = 100000;
} // namespace

juce::File getShapesFolder()
{
    const auto folder = KnownFolders::userDocuments().getChildFile ("Norvalento").getChildFile ("Shapes");

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

juce::String makeShapeFileName (const juce::String& base, int n)
{
    return base + " " + juce::String (n).paddedLeft ('0', 2) + kShapeExtension;
}

juce::String shapeFileBase (int tab)
{
    // Numbers outside 0 to 2 fall to the nearest end: -1 gives "Shape" and 5 gives "Speed".
    return tab <= 0 ? "Shape" : tab == 1 ? "Depth" : "Speed";
}

juce::File nextShapeFile (const juce::File& folder, const juce::String& base)
{
    int n = 1;

    // Gaps are filled: with 01 and 03 taken the result is 02. Nothing is created here, so a second
    // call before the file is written returns the same name.
    while (n < kMaxShapeNumber && folder.getChildFile (makeShapeFileName (base, n)).exists())
        ++n;

    return folder.getChildFile (makeShapeFileName (base, n));
}

juce::var shapeFileVar (const CurvePointList& points, bool range01)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("points", shapePointsToVar (points));
    object->setProperty ("range01", range01);
    return juce::var (object.release());
}

juce::var waveFileVar (const CurvePointList& points)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("points", shapePointsToVar (points));
    object->setProperty ("version", kWaveVersion);
    return juce::var (object.release());
}

std::vector<SavedShapeEntry> listSavedShapes (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kShapeExtension);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        // Names compare character by character, so "Shape 02" comes before "Shape 10", but "Shape
        // 100" comes before "Shape 11".
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });

    std::vector<SavedShapeEntry> entries;

    for (const auto& file : files)
    {
        const auto json = readLfoJsonFile (file);

        if (json.getDynamicObject() == nullptr)
            continue;

        auto points = pointsFromVar (json.getProperty ("points", {}));

        // Also drops files whose "points" is missing or not an array, as pointsFromVar gives an
        // empty list for those.
        if (points.size() < 2)
            continue;

        entries.push_back ({ file.getFullPathName(), file.getFileNameWithoutExtension(), std::move (points),
                             static_cast<bool> (json.getProperty ("range01", false)) });
    }

    return entries;
}

CurvePointList shapePointsForTab (const SavedShapeEntry& entry, bool envelopeTab, double minValue, double maxValue)
{
    // Works on a copy, so the entry keeps its stored range and can be used again for another tab.
    auto points = entry.points;

    if (entry.range01 != envelopeTab)
    {
        // Handle heights are offsets from their point, so they take the gain but not the shift. A
        // shape value of -0.5 becomes 0.25 on an envelope tab, and a handle height of 0.4 becomes
        // 0.2.
        const double gain = entry.range01 ? 2.0 : 0.5;
        const double offset = entry.range01 ? -1.0 : 0.5;

        for (auto& p : points)
        {
            p.value = gain * p.value + offset;
            p.handleInY *= gain;
            p.handleOutY *= gain;
        }
    }

    // Clamping has to follow the conversion because the limits are in the tab's range; minValue
    // must not exceed maxValue.
    for (auto& p : points)
        p.value = std::clamp (p.value, minValue, maxValue);

    return points;
}

std::optional<CurvePointList> readWaveFile (const juce::File& file)
{
    const auto json = readLfoJsonFile (file);

    if (json.getDynamicObject() == nullptr || ! json.getProperty ("points", {}).isArray())
        return std::nullopt;

    auto points = pointsFromVar (json.getProperty ("points", {}));

    // One point is enough here, whereas listSavedShapes asks for two.
    if (points.empty())
        return std::nullopt;

    return points;
}

juce::File waveFileFor (const juce::File& chosen)
{
    return chosen.withFileExtension (kWaveExtension);
}
