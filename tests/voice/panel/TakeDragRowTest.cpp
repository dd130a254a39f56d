#include "voice/panel/TakeDragRow.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "support/TempFolder.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
/** Writes a mono 16-bit WAV of the samples. */
juce::File writeWav (const juce::File& file, const std::vector<float>& samples)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), 44100.0, 1, 16, {}, 0));

    if (writer != nullptr && ! samples.empty())
    {
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }

    return file;
}

/** A row whose drags and reveals are counted instead of reaching the desktop. */
struct CountingRow
{
    TakeDragRow row;
    juce::String path;
    int drags = 0, reveals = 0;

    CountingRow()
    {
        row.setTakeSource ([this] { return path; });
        row.dragFileOut = [this] (const juce::File&) { ++drags; };
        row.revealFile = [this] (const juce::File&) { ++reveals; };
        row.setBounds (0, 0, 300, 24);
    }

    void press()        { row.mouseDown (nvtest::mouseAt (row, { 50.0f, 12.0f })); }
    void drag (float x) { row.mouseDrag (nvtest::mouseAt (row, { x, 12.0f })); }
    void doubleClick()  { row.mouseDoubleClick (nvtest::mouseAt (row, { 50.0f, 12.0f })); }
};

juce::Image paintRow (TakeDragRow& row)
{
    return row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
}

const juce::Colour barBlue { 0xaa38bdf8 };
} // namespace

TEST (TakeDragRow, OnlyAnExistingFileIsATake)
{
    nvtest::TempFolder temp;
    const auto take = writeWav (temp.file ("take.wav"), std::vector<float> (1000, 0.25f));

    EXPECT_TRUE (TakeDragRow::isTakeFile (take.getFullPathName()));
    EXPECT_FALSE (TakeDragRow::isTakeFile (""));
    EXPECT_FALSE (TakeDragRow::isTakeFile (temp.folder().getFullPathName()));
    EXPECT_FALSE (TakeDragRow::isTakeFile (temp.file ("gone.wav").getFullPathName()));
    EXPECT_FALSE (TakeDragRow::isTakeFile ("take.wav"));   // not a path

    TakeDragRow row;
    EXPECT_EQ (row.getTakeFile(), "");                      // no source yet
    row.setTakeSource ([&] { return take.getFullPathName(); });
    EXPECT_EQ (row.getTakeFile(), take.getFullPathName());
}

TEST (TakeDragRow, NameIsTheLastPartOfThePath)
{
    const auto sep = juce::File::getSeparatorString();
    EXPECT_EQ (TakeDragRow::shownName (sep + "takes" + sep + "Voice 3.wav"), "Voice 3.wav  - drag out");
    EXPECT_EQ (TakeDragRow::shownName ("Voice.wav"), "Voice.wav  - drag out");
}

TEST (TakeDragRow, PeaksLookAtTheStartOfEachNinetieth)
{
    nvtest::TempFolder temp;

    // Ninety stretches of 1000 samples: a loud sample inside the first 256 of each counts, one
    // past them does not.
    std::vector<float> samples (90 * 1000, 0.0f);
    for (size_t i = 0; i < 90; ++i)
    {
        samples[i * 1000 + 100] = 0.5f * (float) (i % 2);
        samples[i * 1000 + 300] = 0.9f;
    }

    const auto peaks = TakeDragRow::readPeaks (writeWav (temp.file ("long.wav"), samples));
    ASSERT_EQ (peaks.size(), 90u);
    for (size_t i = 0; i < 90; ++i)
        EXPECT_NEAR (peaks[i], 0.5f * (float) (i % 2), 1.0e-3f) << i;

    // Shorter than one read: entry 0 covers all of it and the rest stay 0.
    std::vector<float> tiny (100, 0.0f);
    tiny[60] = -0.75f;
    const auto few = TakeDragRow::readPeaks (writeWav (temp.file ("tiny.wav"), tiny));
    ASSERT_EQ (few.size(), 90u);
    EXPECT_NEAR (few[0], 0.75f, 1.0e-3f);
    for (size_t i = 1; i < 90; ++i)
        EXPECT_EQ (few[i], 0.0f) << i;

    // Nothing to read: no peaks.
    EXPECT_TRUE (TakeDragRow::readPeaks (writeWav (temp.file ("empty.wav"), {})).empty());
    const auto text = temp.file ("notes.wav");
    text.replaceWithText ("not audio at all");
    EXPECT_TRUE (TakeDragRow::readPeaks (text).empty());
}

TEST (TakeDragRow, PollReadsANewPathOnceAndForgetsAClearedOne)
{
    nvtest::TempFolder temp;
    CountingRow r;
    const auto take = writeWav (temp.file ("take.wav"), std::vector<float> (5000, 0.5f));

    r.row.pollTake();
    EXPECT_TRUE (r.row.getPeaks().empty());

    r.path = take.getFullPathName();
    r.row.pollTake();
    EXPECT_EQ (r.row.getShownTakeFile(), r.path);
    ASSERT_EQ (r.row.getPeaks().size(), 90u);
    EXPECT_NEAR (r.row.getPeaks()[10], 0.5f, 1.0e-3f);

    // Overwritten under the same path: not read again.
    writeWav (take, std::vector<float> (5000, 0.1f));
    r.row.pollTake();
    EXPECT_NEAR (r.row.getPeaks()[10], 0.5f, 1.0e-3f);

    // Trashed: the path is cleared and the row forgets the take.
    take.deleteFile();
    r.path = {};
    r.row.pollTake();
    EXPECT_EQ (r.row.getShownTakeFile(), "");
    EXPECT_TRUE (r.row.getPeaks().empty());
}

TEST (TakeDragRow, OneExternalDragPerPress)
{
    nvtest::TempFolder temp;
    CountingRow r;
    r.path = writeWav (temp.file ("take.wav"), std::vector<float> (1000, 0.5f)).getFullPathName();

    r.press();
    for (float x = 52.0f; x < 120.0f; x += 4.0f)
        r.drag (x);
    EXPECT_EQ (r.drags, 1);

    r.press();
    r.drag (60.0f);
    r.drag (70.0f);
    EXPECT_EQ (r.drags, 2);

    r.doubleClick();
    EXPECT_EQ (r.reveals, 1);
}

TEST (TakeDragRow, AJustDeletedTakeIgnoresDragAndDoubleClick)
{
    nvtest::TempFolder temp;
    CountingRow r;
    const auto take = writeWav (temp.file ("take.wav"), std::vector<float> (1000, 0.5f));
    r.path = take.getFullPathName();
    r.row.pollTake();
    const auto withTake = paintRow (r.row);

    take.deleteFile();   // the path is still set: the next poll has not run yet
    r.press();
    r.drag (80.0f);
    r.doubleClick();
    EXPECT_EQ (r.drags, 0);
    EXPECT_EQ (r.reveals, 0);

    // It shows the row of no take at once, as a row that never had one.
    CountingRow never;
    EXPECT_TRUE (nvtest::sameImages (paintRow (r.row), paintRow (never.row)));
    EXPECT_FALSE (nvtest::sameImages (withTake, paintRow (never.row)));
}

TEST (TakeDragRow, SilentTakesDrawGreyBarsAndLoudOnesFillTheBox)
{
    nvtest::ScopedUiScale scale (100);
    nvtest::TempFolder temp;

    CountingRow loud;
    loud.path = writeWav (temp.file ("loud.wav"), std::vector<float> (20000, 0.2f)).getFullPathName();
    loud.row.pollTake();

    CountingRow silent;
    silent.path = writeWav (temp.file ("silent.wav"), std::vector<float> (20000, 0.0002f)).getFullPathName();
    silent.row.pollTake();

    const auto loudImage = paintRow (loud.row);
    const auto silentImage = paintRow (silent.row);

    // The box is the right 120 pixels; a bar's middle column, near the box's top, is blue only
    // when loud: the quiet take's peak of 0.2 is scaled to the full height.
    const int x = 300 - 120 + 3 + 30;
    EXPECT_GT (loudImage.getPixelAt (x, 4).getBlue(), 90);
    EXPECT_LT (silentImage.getPixelAt (x, 4).getBlue(), 60);

    // Silent bars are one pixel high around the middle, in grey over the dark blue box.
    EXPECT_GT (silentImage.getPixelAt (x - 20, 12).getRed(), 30);
    EXPECT_LT (silentImage.getPixelAt (x - 20, 8).getRed(), 20);
}

TEST (TakeDragRow, ANarrowRowHasNoRoomForTheName)
{
    nvtest::TempFolder temp;
    CountingRow a, b;
    a.path = writeWav (temp.file ("first take.wav"), std::vector<float> (1000, 0.5f)).getFullPathName();
    b.path = writeWav (temp.file ("another name.wav"), std::vector<float> (1000, 0.5f)).getFullPathName();

    for (auto* r : { &a, &b })
    {
        r->row.setBounds (0, 0, 18, 24);
        r->row.pollTake();
    }

    EXPECT_TRUE (nvtest::sameImages (paintRow (a.row), paintRow (b.row)));

    for (auto* r : { &a, &b })
        r->row.setBounds (0, 0, 300, 24);
    EXPECT_FALSE (nvtest::sameImages (paintRow (a.row), paintRow (b.row)));
}

// The waveform is read once per take; painting only scales the kept peaks and takes nothing from
// the heap of its own after the first paint.
TEST (TakeDragRow, PaintingAgainTakesNothingFromTheHeap)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    ASSERT_TRUE (nvtest::AllocationCounter::attributeFrameworkDrawing());
    nvtest::TempFolder temp;
    const auto take = writeWav (temp.file ("take.wav"), std::vector<float> (20000, 0.3f)).getFullPathName();
    const auto quiet = writeWav (temp.file ("quiet.wav"), std::vector<float> (20000, 0.0f)).getFullPathName();

    for (const int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);

        for (const auto& path : { take, quiet, juce::String() })
        {
            CountingRow r;
            r.path = path;
            r.row.setBounds (0, 0, 300 * percent / 100, 24 * percent / 100);
            r.row.pollTake();

            juce::Image image (juce::Image::ARGB, r.row.getWidth(), r.row.getHeight(), true);
            juce::Graphics g (image);
            r.row.paint (g);

            nvtest::AllocationCounter::ownBlockSites();
            nvtest::AllocationCounter heap;
            for (int i = 0; i < 3; ++i)
                r.row.paint (g);

            EXPECT_EQ (heap.ownBlocks(), 0u) << percent << "% " << path << ", taken in:\n"
                                             << nvtest::AllocationCounter::ownBlockSites();
        }
    }
}
