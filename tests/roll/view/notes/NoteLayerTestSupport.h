#pragma once

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/notes/NoteBodyFixtures.h"
#include "roll/view/state/RollDialogs.h"
#include "roll/view/RollPaintTestSupport.h"

#include <gtest/gtest.h>

namespace nvtest
{
/** Puts back the preferences the note painter reads, besides those ScopedFrameSettings keeps. */
class ScopedNoteSettings
{
public:
    ScopedNoteSettings()
        : hideGhosts (Settings::get().hideGhostsDuringPlayback), widthSource (Settings::get().assignWidthSrc.load())
    {
    }

    ~ScopedNoteSettings()
    {
        Settings::get().hideGhostsDuringPlayback = hideGhosts;
        Settings::get().assignWidthSrc = widthSource;
    }

    ScopedNoteSettings (const ScopedNoteSettings&) = delete;
    ScopedNoteSettings& operator= (const ScopedNoteSettings&) = delete;

private:
    ScopedFrameSettings frame;
    bool hideGhosts;
    int widthSource;
};

/** A 1400 x 850 roll on a processor's store, at its first view (32 beats of 42.3 px, rows of
    30 px with pitch 72 at the top), that paints its note layer or single notes into transparent
    images, so what the layer drew is exactly what is not transparent. */
struct NoteLayerRig
{
    NoteLayerRig()
    {
        ThemeStore::get().setSkinIndex (0);
        roll.setSize (1400, 850);
        roll.processor = &processor;
    }

    /** Adds a note to the store and refreshes the roll's copy; returns the note's id. */
    int add (Note note)
    {
        const int id = processor.noteStore.addNoteWithData (std::move (note));
        roll.syncNoteCache();
        return id;
    }

    const Note& cached (int id) const
    {
        for (const auto& note : roll.noteCache)
            if (note.id == id)
                return note;

        ADD_FAILURE() << "no note " << id;
        return roll.noteCache.front();
    }

    juce::Image blank() const { return juce::Image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true); }

    juce::Image paintLayer()
    {
        roll.syncNoteCache();
        auto image = blank();
        juce::Graphics g (image);
        roll.paintNotes (g);
        return image;
    }

    juce::Image paintOne (const Note& note, bool selected)
    {
        auto image = blank();
        juce::Graphics g (image);
        roll.paintNote (g, note, selected);
        return image;
    }

    RollGeometry geometry() const { return roll.getGeometry(); }

    float xOf (double beat) const { return geometry().beatToX (beat); }
    /** The centre of the row of a pitch. */
    float yOf (double pitch) const { return geometry().pitchToYFractional (pitch) + geometry().getRowHeight() / 2.0f; }

    ScopedNoteSettings restore;
    NorvalentoAudioProcessor processor;
    RollTestRig rig { processor.noteStore };
    PianoRollEditor& roll = rig.roll;
};

/** A plain note of one solid colour. */
/** The colour the test notes have unless told another. */
inline constexpr juce::uint32 kBlue = 0xFF2563EB;

/** A dialog slot holding a shown component, as an open dialog leaves it. */
inline void openVisible (RollDialogs::Slot& slot)
{
    slot = std::make_unique<juce::Component>();
    slot->setVisible (true);
}

inline Note solidNote (int noteNumber, double start, double length, juce::uint32 colour = kBlue)
{
    Note n;
    n.noteNumber = noteNumber;
    n.startBeat = start;
    n.lengthBeats = length;
    n.hasCustomColours = true;
    n.colourA = n.colourB = colour;
    return n;
}

/** A solid note whose pitch curve runs through the (time, semitones) points. */
inline Note bentNote (int noteNumber, double start, double length, std::initializer_list<std::pair<double, double>> points,
                      juce::uint32 colour = 0xFF2563EB)
{
    auto n = solidNote (noteNumber, start, length, colour);

    for (const auto& p : points)
        n.pitchPoints.emplace_back (p.first, p.second);

    return n;
}

/** A triangle pitch LFO over startT..endT of a note's own curve. */
inline CurveLfo wobble (const Note& note, double startT, double endT, double cycles, double depth)
{
    return pitchLfo (startT, endT, cycles, depth, &note.pitchPoints);
}

inline bool isTransparent (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() == 0;
}

/** Counts the pixels of a column range that are not transparent. */
inline int paintedPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;

    return count;
}
} // namespace nvtest
