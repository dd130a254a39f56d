#pragma once

#include "hosting/FxChain.h"

/** The effects' side of Learn: the chain's gesture listeners and a value watch over every loaded
    slot. Message thread; the listeners only compare-exchange the chain's learnedParameterCode. */
namespace FxChainLearn
{
constexpr int kNameLength = 128;

/** What the watch caught. */
struct Caught
{
    int slot = -1;
    int parameter = -1;
    juce::String name;
};

/** True when at least one slot holds a plug-in. */
bool anySlotLoaded (const FxChain& chain);

/** Snapshots every loaded slot's parameters and attaches each slot's listener. */
void begin (FxChain& chain);

/** One tick: a caught gesture first (ignored when out of range), else the warm-up or the watch.
    True when a parameter is accepted: caught is filled and the chain's side has ended. */
bool poll (FxChain& chain, Caught& caught);

/** The proxy label of an effect parameter: "FX" and the slot's number, ": " and the name. */
juce::String labelFor (int slot, const juce::String& name);
} // namespace FxChainLearn
