#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

class NorvalentoAudioProcessor;

/** The Link panel's hit areas, stored by its painter while it is open and emptied by the paint
    pass while it is closed, so that no click lands on rows that are no longer drawn. */
struct RollLinkPanelState
{
    /** One painted instance row: the instance and its " MIDI" and " SYNTH" buttons. */
    struct Row
    {
        NorvalentoAudioProcessor* instance = nullptr;
        juce::Rectangle<float> midiButton, synthButton;
    };

    /** The panel (its top 40 px are the title strip), its close button and the "YOU" row's
        visibility toggle. */
    juce::Rectangle<float> linkPanelRect, linkPanelCloseRect, linkSelfToggleRect;
    /** The box with this instance's name; a double-click in it renames the instance. */
    juce::Rectangle<float> linkNameRect;
    std::vector<Row> linkRows;

    /** A copy of another instance's notes is being dragged onto this sketch. */
    bool mergeDrag = false;

    void clearHitAreas()
    {
        linkPanelRect = {};
        linkPanelCloseRect = {};
        linkSelfToggleRect = {};
        linkNameRect = {};
        linkRows.clear();
    }
};

/** The capture panel beside the REC ARMED badge: its hit areas, stored by its painter and emptied
    by the paint pass whenever the panel is not drawn. */
struct RollCapturePanelState
{
    /** One choice of the panel: its rectangle, what it switches and the value it sets. */
    struct Item
    {
        juce::Rectangle<float> area;
        int kind = 0;
        int value = 0;
    };

    juce::Rectangle<float> capturePanelRect, captureCloseRect;
    std::vector<Item> captureItems;

    void clearHitAreas()
    {
        capturePanelRect = {};
        captureCloseRect = {};
        captureItems.clear();
    }
};

/** The Stretch MIDI panel's hit areas, in the roll's pixels, stored by its painter. */
struct RollStretchPanelState
{
    juce::Rectangle<float> panel, closeButton, fromRow, toRow;
    /** Cancel, Stretch, Stretch and set the tempo. */
    std::array<juce::Rectangle<float>, 3> buttons;
};
