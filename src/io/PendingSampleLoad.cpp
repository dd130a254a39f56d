#include "io/PendingSampleLoad.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <juce_events/juce_events.h>

void PendingSampleLoad::run() const
{
    // A relative path names no file of the document's: it would resolve against whatever folder
    // the host runs in.
    if (alive.expired() || processor == nullptr || ! juce::File::isAbsolutePath (path))
        return;

    auto& sampler = processor->builtInSampler;

    // A file that does not load leaves the current sample untouched, its root and regions too.
    if (! sampler.loadSampleFile (juce::File (path)))
        return;

    sampler.setRootNote (rootNote);
    sampler.setLoopMode (loopMode);

    if (loopStart < loopEnd)
        sampler.setLoopRegion (loopStart, loopEnd);

    if (playStart < playEnd)
        sampler.setPlayRegion (playStart, playEnd);
}

void PendingSampleLoad::runOnMessageThread (PendingSampleLoad task)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        task.run();
    else
        juce::MessageManager::callAsync ([task = std::move (task)] { task.run(); });
}
