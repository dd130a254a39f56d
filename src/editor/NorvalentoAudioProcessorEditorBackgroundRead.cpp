// Files read away from the message thread: the notice over the editor while a large sketch,
// template or notes file is read and parsed, and the hand-over of the result back to the window.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/BackgroundFileRead.h"

namespace
{
constexpr int kNoticeBottomMargin = 48;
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

    const auto size = BackgroundFileRead::noticeSize();
    backgroundRead->setBounds ((getWidth() - size.x) / 2, getHeight() - size.y - kNoticeBottomMargin, size.x, size.y);
    addAndMakeVisible (*backgroundRead);
    backgroundRead->toFront (false);
}

juce::String NorvalentoAudioProcessorEditor::couldNotReadText (const juce::File& file, const juce::String& reason)
{
    return "Could not read " + file.getFileName() + (reason.isNotEmpty() ? "\n" + reason : juce::String());
}
