/*
 * Sets up and tears down the export test rig and drives one render through it: confirm the options
 * card, join the thread, then run what it posted.
 */
#include "editor/audioexport/AudioExportTestRig.h"

#include "io/RenderFiles.h"

namespace nvtest
{
AudioExportRig::AudioExportRig()
{
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
}

AudioExportRig::~AudioExportRig()
{
    // The export first: a render still running holds the lock that releaseResources takes.
    flow.reset();
    owner.runPosted();
    processor.releaseResources();
}

void AudioExportRig::addNote (int noteNumber, double startBeat, double lengthBeats)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    note.lengthBeats = lengthBeats;
    note.pitchPoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    processor.noteStore.addNoteWithData (note);
}

void AudioExportRig::finishRender()
{
    // A start that was refused or failed leaves no thread, and joining one that is not joinable
    // would throw.
    if (flow != nullptr && flow->renderThread.joinable())
        flow->renderThread.join();

    owner.runPosted();
}

void AudioExportRig::renderFromOptionsCard()
{
    flow->showExportAudioDialog();

    // A refused export opens no card, so there is nothing to confirm.
    if (flow->exportOptionsModal != nullptr)
        flow->exportOptionsModal->resolve (true);
}

juce::Array<juce::File> AudioExportRig::renderedFiles() const
{
    return getAudioExportTempFolder().findChildFiles (juce::File::findFiles, false);
}
} // namespace nvtest
