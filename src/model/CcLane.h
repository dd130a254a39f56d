#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** A controller automation lane: a curve over the timeline (times in beats, values 0..1) sent
    as a MIDI controller, channel pitch bend, channel pressure or a mappable parameter's value. */
struct CcLane
{
    /** What a lane drives, besides MIDI controllers 0..127. */
    static constexpr int kPitchBend = -1;
    static constexpr int kChannelPressure = -2;
    /** Mappable parameter k is driven by ccNumber kParameterBase - k. */
    static constexpr int kParameterBase = -1000;

    int id = 0;
    int ccNumber = 11;
    /** Name of the learned parameter the lane was made for; not saved with the sketch. */
    juce::String label;
    /** 1..16; a controller lane below 1 is sent on every channel. */
    int channel = 1;
    juce::String name;
    juce::uint32 colour = 0;
    CurvePointList points;
    std::vector<CurveLfo> lfos;
    double defaultValue = 0.5;

    /** The lane at a beat: a covering LFO's generated wave, else the points, else defaultValue.
        audio thread: no allocation, no waiting */
    double valueAt (double beat) const noexcept;

    bool arePointsSorted() const noexcept;

    /** Sorts the points by time, keeping the order of equal times, and moves every LFO anchor
        with the point it names. */
    void sortPoints();

    /** Sorts the points like sortPoints but leaves the anchors alone; returns the old -> new index
        map, empty when the points were already in order. */
    std::vector<int> sortPointsByTime();

    /** Replaces every LFO anchor that is a valid index into oldToNew by its mapped index. */
    void remapLfoAnchors (const std::vector<int>& oldToNew) noexcept;
};

/** The colours new lanes take in turn. */
inline constexpr std::array<juce::uint32, 8> kCcLanePalette {
    0xFF22C55E, 0xFFF59E0B, 0xFF8B5CF6, 0xFFEC4899, 0xFF06B6D4, 0xFFEF4444, 0xFF3B82F6, 0xFFA3E635
};

/** The display name of a MIDI controller number: its conventional name, else "CC" and the number. */
juce::String ccNumberName (int number);
