// Files from outside that once held the window still: the largest picture the overlay takes,
// decoded (on the load's own thread now) at the size the overlay keeps, against the framework's
// loader at full size; and Export MPE Sketch of one note with a million pitch points, of which the
// window now waits only for the copy of the notes while the text is written on a thread.

#include "io/DroppedFiles.h"
#include "io/MpeJsonFile.h"
#include "model/NoteStore.h"
#include "support/GuiBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A JPEG at the largest side the overlay takes, made once. */
const juce::MemoryBlock& largestJpeg()
{
    static const juce::MemoryBlock bytes = []
    {
        nvbench::ensureGuiEnvironment();
        juce::Image picture (juce::Image::RGB, 16384, 2048, false);
        juce::Graphics g (picture);
        g.setGradientFill (juce::ColourGradient (juce::Colours::navy, 0.0f, 0.0f, juce::Colours::orange, 16384.0f, 2048.0f, false));
        g.fillAll();
        juce::MemoryOutputStream out;
        juce::JPEGImageFormat().writeImageToStream (picture, out);
        return out.getMemoryBlock();
    }();
    return bytes;
}

void BM_LargestJpegAsTheOverlayDecodesIt (benchmark::State& state)
{
    const auto& bytes = largestJpeg();

    for (auto _ : state)
        benchmark::DoNotOptimize (DroppedFiles::decodePicture (bytes.getData(), bytes.getSize(), ".jpg"));
}
BENCHMARK (BM_LargestJpegAsTheOverlayDecodesIt)->Unit (benchmark::kMillisecond);

void BM_LargestJpegThroughTheFrameworksLoader (benchmark::State& state)
{
    const auto& bytes = largestJpeg();

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize()));
}
BENCHMARK (BM_LargestJpegThroughTheFrameworksLoader)->Unit (benchmark::kMillisecond);

NoteStore& millionPointNote()
{
    static NoteStore store;
    static const bool filled = []
    {
        Note note;
        note.noteNumber = 60;
        note.lengthBeats = 64.0;

        for (int i = 0; i < 1000000; ++i)
            note.pitchPoints.push_back ({ i / 1000000.0, std::sin (i * 0.01) });

        store.addNoteWithData (std::move (note));
        return true;
    }();
    juce::ignoreUnused (filled);
    return store;
}

/** What the window waits for when Export MPE Sketch is chosen: the copy of the notes. */
void BM_MpeExportOfAMillionPointsOnTheWindow (benchmark::State& state)
{
    auto& store = millionPointNote();

    for (auto _ : state)
        benchmark::DoNotOptimize (store.copyNotes());
}
BENCHMARK (BM_MpeExportOfAMillionPointsOnTheWindow)->Unit (benchmark::kMillisecond);

/** The whole export, text and file, which runs behind the notice. */
void BM_MpeExportOfAMillionPointsBehindTheNotice (benchmark::State& state)
{
    auto& store = millionPointNote();
    const auto target = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-export.mpe");
    const auto notes = store.copyNotes();

    for (auto _ : state)
        benchmark::DoNotOptimize (writeMpeJsonNotes (target, notes, {}));

    target.deleteFile();
}
BENCHMARK (BM_MpeExportOfAMillionPointsBehindTheNotice)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
