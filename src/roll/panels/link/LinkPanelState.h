#pragma once

#include "model/Note.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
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
        juce::Rectangle<float> midiButton, synthButton, mergeButton, nameArea;
    };

    std::vector<Card> cards;

    /** The panel's top-left corner; negative x: not placed yet (it stands at the roll's right
        edge). The press offset while its title strip is dragged. */
    juce::Point<float> position { -1.0f, -1.0f };
    juce::Point<float> grab;
    bool moving = false;

    /** The merge drag's source, what it shows at the pointer and the copies it carries. */
    NorvalentoAudioProcessor* mergeSource = nullptr;
    juce::String mergeSourceName;
    juce::uint32 mergeSourceColour = 0;
    juce::Point<float> mergePointer;
    std::vector<Note> mergeNotes;

    /** The card that asks before sharing another instance's synth. */
    bool synthLinkConfirmOpen = false;
    NorvalentoAudioProcessor* synthLinkTarget = nullptr;
    bool synthLinkIsCurrent = false;
    juce::String synthLinkTargetName;
    /** Told when the sharing is confirmed, before the link is made or ended. */
    std::function<void()> onSynthLink;
};
