// The MIC / FILE source of the voice chain and the speaker button that hears it.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace voiceinputsource
{
constexpr juce::uint32 kSelectedSource = 0x4022c55e, kOtherSource = 0xff1a2235;
constexpr juce::uint32 kMonitorOn = 0xff14532d, kMonitorOff = 0xff1a2235;
} // namespace voiceinputsource

void VoiceSettingsComponent::setInputSource (bool file)
{
    namespace vis = voiceinputsource;
    auto& recorder = editor.processor.recorder;

    // Only a real switch stops the file and the note it left sounding: a second click on the
    // selected source must not interrupt playback.
    if (recorder.fileInputMode.exchange (file) != file)
    {
        recorder.filePlaying.store (false);
        editor.stopVoicePreviewNote();
    }

    micButton.setColour (juce::TextButton::buttonColourId, juce::Colour (file ? vis::kOtherSource : vis::kSelectedSource));
    fileButton.setColour (juce::TextButton::buttonColourId, juce::Colour (file ? vis::kSelectedSource : vis::kOtherSource));

    playButton.setVisible (file);
    fileNameLabel.setVisible (file);
    speakerButton.setVisible (true);
    updateMonitorButton();

    // Printing needs a file to print.
    printButton.setEnabled (file && recorder.getFileLength() > 0);

    // The layout has the last word on what the input row shows.
    resized();
    repaint();
}

void VoiceSettingsComponent::updateMonitorButton()
{
    namespace vis = voiceinputsource;
    auto& recorder = editor.processor.recorder;
    const bool file = isFileMode();
    const bool heard = file ? ! recorder.muteFilePreview.load() : recorder.monitorInput.load();

    speakerButton.setGlyph (heard ? GlyphButton::speaker : GlyphButton::speakerMuted);
    speakerButton.setColour (juce::TextButton::buttonColourId, juce::Colour (heard ? vis::kMonitorOn : vis::kMonitorOff));
    speakerButton.setTooltip (file ? "Monitor the file's own audio while it plays. Mute to hear ONLY the synth following it."
                                   : "Hear your own processed mic in the output. Headphones recommended - speakers + an open mic can feedback.");
}
