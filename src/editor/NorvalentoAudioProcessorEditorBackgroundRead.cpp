// Files read and written away from the message thread: the notice over the editor while a large
// sketch, template or notes file is read and parsed, and the hand-over of the result back to the
// window; and sketch saves. A save takes a draft of the document (its settings as text, its
// notes and lanes as the store's shared records) and hands it to the processor's save queue,
// which writes it on its own thread while the window goes on; the notice shows while saves run,
// and a save that fails says why when it ends.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/BackgroundFileRead.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
constexpr int kNoticeBottomMargin = 48;
constexpr int kNoticeGap = 8;
constexpr const char* kSaveSketchTitle = "Save Sketch";
} // namespace

void NorvalentoAudioProcessorEditor::startBackgroundRead (
    const juce::File& file, std::function<std::function<void (NorvalentoAudioProcessorEditor&)> (BackgroundFileRead&)> work)
{
    // One read at a time: a new one replaces the one running (which is cancelled and awaited).
    if (backgroundRead != nullptr)
    {
        removeChildComponent (backgroundRead.get());
        backgroundRead.reset();
    }

    auto safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this);

    backgroundRead = std::make_unique<BackgroundFileRead> (
        file,
        [work = std::move (work), safe] (BackgroundFileRead& read) -> BackgroundFileRead::Completion
        {
            std::function<void (NorvalentoAudioProcessorEditor&)> finish;

            try
            {
                finish = work (read);
            }
            catch (const std::bad_alloc&)
            {
                // Too large to hold: nothing changes, and the user hears why.
                finish = [file = read.getFile()] (NorvalentoAudioProcessorEditor& editor)
                {
                    editor.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open",
                                           couldNotReadText (file, "There is not enough memory to read it."));
                };
            }

            auto* const readAddress = &read;

            // Runs on the message thread, also after a cancel (so the notice goes away): only while
            // the editor lives and this read is still its read; the sketch is touched only by a
            // read that ended whole and was not cancelled.
            return [safe, readAddress, finish = std::move (finish)]
            {
                auto* editor = safe.getComponent();

                if (editor == nullptr || editor->backgroundRead.get() != readAddress)
                    return;

                const bool cancelled = editor->backgroundRead->isCancelled();
                editor->removeChildComponent (editor->backgroundRead.get());
                editor->backgroundRead.reset();

                if (! cancelled && finish)
                    finish (*editor);
            };
        },
        [schedule = services.schedule] (BackgroundFileRead::Completion completion)
        {
            if (completion)
                schedule (0, std::move (completion));
        });

    // Cancel takes the notice away at once; the thread ends on its own and its result is dropped.
    backgroundRead->onCancel = [safe]
    {
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->backgroundRead != nullptr)
            editor->backgroundRead->setVisible (false);
    };

    addAndMakeVisible (*backgroundRead);
    layOutFileNotices();
    backgroundRead->toFront (false);
}

juce::String NorvalentoAudioProcessorEditor::couldNotReadText (const juce::File& file, const juce::String& reason)
{
    return "Could not read " + file.getFileName() + (reason.isNotEmpty() ? "\n" + reason : juce::String());
}

//==================================================================================================
// Sketch saves

void NorvalentoAudioProcessorEditor::startSketchSave (const juce::File& target)
{
    // The completion holds nothing of this window but a guarded pointer: the queue belongs to
    // the processor and finishes the file after the window has closed. A failure is then shown
    // on its own, without a window to stand over.
    processor.sketchSaves.save (processor.makeStateDraft(), target,
                                [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this),
                                 schedule = services.schedule,
                                 show = services.showMessageBox] (const SketchSaveQueue::Outcome& outcome)
    {
        schedule (0, [safe, show, outcome]
        {
            if (auto* editor = safe.getComponent())
                editor->sketchSaveEnded (outcome);
            else if (outcome.result.failed() && ! outcome.cancelled)
                show (juce::MessageBoxIconType::WarningIcon, kSaveSketchTitle,
                      sketchSaveFailedText (outcome.target, outcome.result.getErrorMessage()), nullptr);
        });
    });
}

void NorvalentoAudioProcessorEditor::sketchSaveEnded (const SketchSaveQueue::Outcome& outcome)
{
    refreshSaveNotice();

    if (outcome.result.failed() && ! outcome.cancelled)
        showMessageBox (juce::MessageBoxIconType::WarningIcon, kSaveSketchTitle,
                        sketchSaveFailedText (outcome.target, outcome.result.getErrorMessage()));
}

juce::String NorvalentoAudioProcessorEditor::sketchSaveFailedText (const juce::File& target, const juce::String& reason)
{
    return "Failed to save sketch to:\n" + target.getFullPathName() + (reason.isNotEmpty() ? "\n" + reason : juce::String());
}

void NorvalentoAudioProcessorEditor::refreshSaveNotice()
{
    const auto progress = processor.sketchSaves.getProgress();

    if (! progress.has_value())
    {
        if (saveNotice != nullptr)
        {
            removeChildComponent (saveNotice.get());
            saveNotice.reset();
        }

        return;
    }

    // A save that ends within a tick never shows the notice: only one the musician could wait on.
    if (saveNotice == nullptr)
    {
        saveNotice = std::make_unique<FileJobNotice> (progress->target);
        saveNotice->setVerb ("Saving");
        saveNotice->onCancel = [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this)]
        {
            if (auto* editor = safe.getComponent())
                editor->processor.sketchSaves.cancelAll();
        };

        addAndMakeVisible (*saveNotice);
        saveNotice->toFront (false);
    }

    layOutFileNotices();
    saveNotice->setFile (progress->target);
    saveNotice->progress() = progress->fraction;
    saveNotice->refresh();
}

void NorvalentoAudioProcessorEditor::layOutFileNotices()
{
    // Centred near the bottom edge; a save's notice stands above a read's when both show.
    const auto size = FileJobNotice::noticeSize();
    auto bottom = getHeight() - kNoticeBottomMargin;

    for (auto* notice : { static_cast<FileJobNotice*> (backgroundRead.get()), saveNotice.get() })
    {
        if (notice == nullptr)
            continue;

        notice->setBounds ((getWidth() - size.x) / 2, bottom - size.y, size.x, size.y);
        bottom -= size.y + kNoticeGap;
    }
}
