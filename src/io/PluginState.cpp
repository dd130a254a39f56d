#include "processor/NorvalentoAudioProcessor.h"

namespace
{
// Documents saved under the product's former name load the same.
constexpr const char* kLegacyRootTag = "Kalvirel";
}

void NorvalentoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto root = makeStateRootXml())
        copyXmlToBinary (*root, destData);
}

void NorvalentoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = getXmlFromBinary (data, sizeInBytes);

    if (root == nullptr || ! (root->hasTagName (kStateRootTag) || root->hasTagName (kLegacyRootTag)))
        return;

    stateRestored = true;
    noteStore.clearUndoHistory();
}
