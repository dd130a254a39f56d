#pragma once

// The editor's audio export, one object the editor window owns and drives:
//
//   AudioExportFlow.cpp        options card, export range, starting a render, teardown
//   AudioExportFlowResult.cpp  the render's result, the result window and "SAVE AS..."
//   AudioRenderJob.cpp         the render thread's body
//
// The editor gives it an AudioExportOwner (its window, the roll's ranges and banner, message
// boxes and the other seams) and the processor.

#include "editor/audioexport/HouseModal.h"
#include "ui/foundation/FileChoosers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <thread>

class AudioExportOwner;
class NorvalentoAudioProcessor;

/** Renders the sketch into a WAV or FLAC file on a thread of its own: the options card, the
    render with its progress card and Cancel, giving the live instrument back, and the result
    window with drag-out, "SAVE AS..." and "SHOW IN FOLDER".

    While a render runs the processor's renderInProgress flag silences its audio block (which
    then never tries the processor lock the render holds), its output switch is off and the
    editor is disabled; the result puts everything back. Nothing it starts outlives it: its
    destructor cancels a running render, waits for the thread and gives the processor back.
    Message thread, except the render job. */
class AudioExportFlow
{
public:
    enum ExportRange
    {
        AllContent = 0,
        LoopRegion = 1,
        Selection = 2
    };

    /** A song end at or above this is unbounded: there is no loop region to export. */
    static constexpr double kUnboundedSongEnd = 100000.0;
    static constexpr int kRenderBlockSize = 512;
    static constexpr double kDefaultBpm = 120.0;
    static constexpr double kFallbackLiveSampleRate = 44100.0;
    static constexpr int kFallbackLiveBlockSize = 512;

    AudioExportFlow (AudioExportOwner& owner, NorvalentoAudioProcessor& processor);
    ~AudioExportFlow();

    //==============================================================================================
    // Export options: kept while the editor lives, never saved.

    bool exportAsFlac = false;
    /** 16, 24, or 32 for 32-bit float (WAV only). */
    int exportBitDepth = 24;
    double exportSampleRate = 48000.0;
    int exportRange = LoopRegion;
    /** Seconds rendered after the range, 0..10. */
    double exportTailSeconds = 2.0;
    bool exportNormalize = false;
    bool exportIncludeFx = true;

    //==============================================================================================
    // Render state

    /** A render was started and its result not yet handled. */
    bool renderInProgress = false;
    /** Set by Cancel and by the destructor; the render reads it between blocks. */
    std::atomic<bool> renderCancelRequested { false };
    /** 0..1, written by the render thread, shown by the progress card. */
    std::atomic<float> renderProgress { 0.0f };
    /** Written by the render thread before it posts its result; read by the result. */
    int renderMidiEventCount = 0;
    float renderPeak = 0.0f;
    /** The processor's output switch when the render started. */
    bool savedOutputEnabled = true;
    std::thread renderThread;

    std::unique_ptr<HouseModal> exportOptionsModal;
    std::unique_ptr<HouseModal> renderProgressModal;
    FileChooserPtr saveAudioChooser;

    //==============================================================================================
    /** Opens the options card, or refuses while a render runs or no instrument is there. */
    void showExportAudioDialog();

    /** The beats a range covers: the selection's span, 0 to the song end for the loop region
        while it is bounded, otherwise 0 to the end of the last note rounded up to whole bars and
        at least four bars. An unavailable range falls back to all content. */
    void getExportRange (int range, double& startBeat, double& endBeat);

    /** Borrows the live instrument and starts the render thread with the progress card. */
    void startAudioRender();

    /** The render's result on the message thread: gives the live state back and reports. */
    void showRenderResult (bool ok, const juce::File& file, double durationSeconds, const juce::String& description,
                           bool savedOutputEnabledAtStart);

    /** "SAVE AS..." of the result window: a save chooser for a copy of the rendered file. */
    void saveRenderedAudioAs (const juce::File& renderedFile, bool isFlac);

    /** The chooser's answer: copies the rendered file to the chosen name, with the rendered
        file's extension. An adjusted name that already exists is only replaced once the user
        agrees. */
    void copyRenderedAudioTo (const juce::File& chosen, const juce::File& renderedFile, bool isFlac);

    /** Keeps the open cards at the parent's full size; the editor's layout pass calls it. */
    void layoutCards();

    //==============================================================================================
    // What the options panel reads.

    /** The processor's tempo, 120 when it is not above 0. */
    double getRenderBpm() const;
    bool isLoopRegionAvailable();
    bool isSelectionAvailable();

    NorvalentoAudioProcessor& getProcessor() noexcept { return processor; }
    AudioExportOwner& getOwner() noexcept { return owner; }

private:
    AudioExportOwner& owner;
    NorvalentoAudioProcessor& processor;

    bool isInstrumentAvailable() const;
    void showCard (std::unique_ptr<HouseModal>& slot, std::unique_ptr<HouseModal> card);
    /** Takes the card out of its slot and off the parent and deletes it on a later turn of the
        message loop: cards close from inside their own callbacks. */
    void retireCard (std::unique_ptr<HouseModal>& slot);
    void restoreLiveState (bool outputEnabled);
    void reportRenderFailure();

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioExportFlow)
    JUCE_DECLARE_NON_COPYABLE (AudioExportFlow)
};
