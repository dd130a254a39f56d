#pragma once

#include "ui/foundation/KeptText.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The one-line strip under the voice panel's INPUT tab that offers the last recorded take as a
    file: a small waveform and the file's name, dragged out of the plug-in as a file (into the
    host or the desktop) or shown in the file browser by a double-click.

    The row learns the take's path from a source its owner sets (the editor's last finished take)
    and polls it every 500 ms, whether shown or not. The waveform is read once per new path, 90
    short reads of 256 samples, never per paint: each entry is the peak of the 256 samples at its
    ninetieth of the file. A path that is empty, missing or a folder is no take: the row then
    shows "No audio take yet" and ignores drags and double-clicks. Message thread only. */
class TakeDragRow : public juce::Component,
                    private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 500;
    static constexpr int peakCount = 90;
    static constexpr int samplesPerPeak = 256;
    /** Peaks below this are silence. */
    static constexpr float silenceLevel = 0.001f;

    TakeDragRow();
    ~TakeDragRow() override;

    /** Where the row asks for the path of the last finished take (empty when there is none). */
    void setTakeSource (std::function<juce::String()> source);

    /** The take's path when it names an existing file that is not a folder, else an empty path. */
    juce::String getTakeFile() const;

    /** Whether the path is a take file: not empty, existing, not a folder. */
    static bool isTakeFile (const juce::String& path);

    /** The peaks of the file's first channel: 90 entries, or none when no reader opens it or it
        has no samples. */
    static std::vector<float> readPeaks (const juce::File& file);

    /** The peaks of a reader's first channel, as readPeaks. */
    static std::vector<float> readPeaks (juce::AudioFormatReader& reader);

    /** The name shown: the path's text after its last separator, then "  - drag out". */
    static juce::String shownName (const juce::String& path);

    /** One poll: reads the peaks when the path changed since the last one, and repaints. */
    void pollTake();

    const juce::String& getShownTakeFile() const noexcept   { return shownTakeFile; }
    const std::vector<float>& getPeaks() const noexcept     { return peaks; }

    /** Starts the external drag of the file; by default the framework's file drag, as a copy.
        Tests replace it. */
    std::function<void (const juce::File&)> dragFileOut;
    /** Shows the file in the system's file browser. Tests replace it. */
    std::function<void (const juce::File&)> revealFile;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void updateFonts();

    std::function<juce::String()> takeSource;
    // The file object of the path last looked at, kept so that painting can look at the file
    // system again without building a file object (and its path) every time.
    mutable juce::String probedPath;
    mutable juce::File probedFile;
    juce::String shownTakeFile;
    juce::String shownLabel;     // shownName of shownTakeFile, made once per new path
    std::vector<float> peaks;

    // One external drag per press: a drag gesture sends many drag events.
    bool dragStartedThisPress = false;

    // Made again only when the UI scale changes, so that a repaint takes nothing from the heap.
    juce::Font textFont, smallFont, arrowFont;
    float fontScale = 0.0f;
    KeptText noTakeLine, silentLine, arrowLine, nameLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TakeDragRow)
};
