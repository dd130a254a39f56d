#pragma once

#include "model/Note.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <set>
#include <vector>

class NorvalentoAudioProcessor;

/** What the Link panel keeps between presses besides its open flag and hit areas (the roll's
    panels.linkPanelOpen and linkPanel): where it stands, the instance cards as last painted, the
    merge drag and the synth-sharing card. */
struct LinkPanelState
{
    /** One painted instance card: the instance as the registry listed it for the paint and its
        buttons. The instance is only a key: a press acts on it only while the registry, asked at
        the press, still lists it. */
    struct Card
    {
        NorvalentoAudioProcessor* instance = nullptr;
        juce::String name;
        juce::uint32 colour = 0;
        /** Its buttons, the preview a merge drag starts from, and the upper part that shows or
            hides it. */
        juce::Rectangle<float> midiButton, synthButton, mergeArea, toggleArea, eye;
    };

    std::vector<Card> cards;

    /** Instances whose notes are not shown as ghosts (this instance too: its "Original" layer),
        a working copy of the registry's set; the number of other instances at the last look, -1
        before the first. */
    std::set<NorvalentoAudioProcessor*> linkHiddenInstances;
    int linkKnownCount = -1;

    /** The panel's offset from where it stands by default, and its title drag. */
    juce::Point<float> linkPanelOffset;
    juce::Point<float> linkPanelDragAnchor;
    bool linkPanelDragging = false;

    /** The merge drag's source, what it shows at the pointer and the copies it carries. */
    NorvalentoAudioProcessor* mergeSource = nullptr;
    juce::String mergeSourceName;
    juce::uint32 mergeSourceColour = 0;
    juce::Point<float> mergePointer;
    std::vector<Note> mergeNotes;

    /** The instance whose synth the roll's swap prompt offers. */
    NorvalentoAudioProcessor* synthLinkTarget = nullptr;
    bool synthLinkIsCurrent = false;
    juce::String synthLinkTargetName;
};
