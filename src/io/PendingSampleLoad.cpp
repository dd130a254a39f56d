#include "io/PendingSampleLoad.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <juce_events/juce_events.h>

void PendingSampleLoad::run() const
{
    if (alive.expired() || processor == nullptr || path.isEmpty())
        return;

    auto& sampler = processor->builtInSampler;

    // A relative path names no file of the document's: it would resolve against whatever folder
    // the host runs in. A file that does not load leaves the current sample untouched, its root and regions too;
    // the sketch loads all the same, and the sampler keeps the path so the user learns which
    // file is missing.
    if (! juce::File::isAbsolutePath (path) || ! sampler.loadSampleFile (juce::File (path)))
    {
        sampler.setMissingSampleFile (path);
        return;
    }

    sampler.setRootNote (rootNote); // kept in 0..127 by the sample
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
