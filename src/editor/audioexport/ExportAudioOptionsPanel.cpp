/*
 * Lets the user set the export options and shows what they lead to. Button, toggle and slider
 * callbacks write straight into the export flow, which holds the values, so the panel keeps no
 * copy of its own. After a change that affects the colours or the summary, refresh reads
 * everything back from the flow, recolours the buttons and rebuilds the summary line. The
 * constructor first replaces a range that is not available, then loads the controls, and refreshes
 * last.
 */
#include "editor/audioexport/ExportAudioOptionsPanel.h"

#include "editor/audioexport/AudioExportFlow.h"
#include "editor/audioexport/AudioExportTexts.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kSummaryColour { 0xFF64748B };
const juce::Colour kCaptionColour { 0xFF94A3B8 };

constexpr int kRowTop = 8;
constexpr int kRowPitch = 36;
constexpr int kButtonsLeft = 66;
constexpr int kButtonWidth = 86;
constexpr int kButtonGap = 6;
constexpr int kButtonHeight = 24;
constexpr double kMaxTailSeconds = 10.0;
constexpr double kTailStep = 0.5;

// Indexed by Option, like kTooltips below: a new option needs an entry at the same position in
// both arrays and a place in rowOf.
const char* const kCaptions[] = { "WAV", "FLAC", "16-bit", "24-bit", "32 float", "44.1k", "48k", "96k",
                                  "Loop region", "Selection", "All content" };

const char* const kTooltips[] = {
    "Uncompressed WAV - universal, largest files.",
    "Lossless FLAC - identical audio, roughly half the size. 16/24-bit only.",
    "CD depth. Smallest; fine for finished mixes.",
    "Production standard - use this unless you have a reason not to.",
    "32-bit float (WAV only): survives any level without clipping.",
    "44.1 kHz - CD / streaming standard.",
    "48 kHz - video / most DAW projects.",
    "96 kHz - hi-res; double the file size.",
    "Render exactly the loop region.",
    "Render only the span your selected notes cover.",
    "Render from bar 1 to the last note (rounded up to a bar).",
};

/** The row of each option: format, depth, rate, range. */
int rowOf (int option)
{
    // Relies on the order of the Option enum: each test takes in everything up to the last option
    // of its row, so bits24 fails the first test, passes the second and lands in row 1.
    if (option <= ExportAudioOptionsPanel::flac)
        return 0;

    if (option <= ExportAudioOptionsPanel::bits32)
        return 1;

    if (option <= ExportAudioOptionsPanel::rate96k)
        return 2;

    return 3;
}

const char* const kRowCaptions[] = { "Format", "Depth", "Rate", "Range", "Tail" };
} // namespace

// Keeps a plain pointer to the flow, which must outlive the panel because each callback writes
// through it.
ExportAudioOptionsPanel::ExportAudioOptionsPanel (AudioExportFlow& flow)
    : exportFlow (&flow)
{
    for (int i = 0; i < numOptions; ++i)
    {
        auto& button = optionButtons[(size_t) i];
        button.setButtonText (kCaptions[i]);
        button.setTooltip (kTooltips[i]);
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        button.onClick = [this, i] { choose ((Option) i); };
        addAndMakeVisible (button);
    }

    normalizeToggle.setTooltip ("After rendering, scale the whole file so its loudest peak sits at -1 dBFS. Great for "
                                "consistent one-shots; leave off to keep the synth's true level.");
    // No refresh here: neither the button colours nor the summary depend on normalising.
    normalizeToggle.onClick = [this] { exportFlow->exportNormalize = normalizeToggle.getToggleState(); };
    addAndMakeVisible (normalizeToggle);

    effectsToggle.setTooltip ("Render through the FX chain and master fader, so the file sounds like what you hear. Turn "
                              "off for a dry stem at the synth's own level, to process elsewhere.");
    effectsToggle.onClick = [this]
    {
        // The summary ends in "dry" without effects, so this toggle has to refresh it.
        exportFlow->exportIncludeFx = effectsToggle.getToggleState();
        refresh();
    };
    addAndMakeVisible (effectsToggle);

    tailSlider.setRange (0.0, kMaxTailSeconds, kTailStep);
    tailSlider.setTextValueSuffix (" s");
    tailSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 18);
    tailSlider.setTooltip ("Extra seconds after the last note so reverb/delay tails ring out instead of being cut.");
    tailSlider.onValueChange = [this]
    {
        exportFlow->exportTailSeconds = tailSlider.getValue();
        refresh();
    };
    addAndMakeVisible (tailSlider);

    summary.setFont (VoiceStyle::juraMedium (10.5f));
    summary.setColour (juce::Label::textColourId, kSummaryColour);
    summary.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (summary);

    // A range that cannot be honoured shows, and renders, as all content.
    if (! flow.isLoopRegionAvailable())
    {
        getOptionButton (loopRegion).setEnabled (false);

        if (flow.exportRange == AudioExportFlow::LoopRegion)
            flow.exportRange = AudioExportFlow::AllContent;
    }

    // The range buttons must have their enabled state before the refresh at the end, because
    // isCurrentValue reads it when the colours are chosen.
    getOptionButton (selection).setEnabled (flow.isSelectionAvailable());

    if (! getOptionButton (selection).isEnabled() && flow.exportRange == AudioExportFlow::Selection)
        flow.exportRange = AudioExportFlow::AllContent;

    // Loaded without notification, so that filling in the controls does not run the callbacks and
    // write back into the flow.
    normalizeToggle.setToggleState (flow.exportNormalize, juce::dontSendNotification);
    effectsToggle.setToggleState (flow.exportIncludeFx, juce::dontSendNotification);
    tailSlider.setValue (flow.exportTailSeconds, juce::dontSendNotification);

    // Setting the size triggers resized, which places all the controls.
    setSize (kWidth, kHeight);
    refresh();
}

ExportAudioOptionsPanel::~ExportAudioOptionsPanel() = default;

void ExportAudioOptionsPanel::choose (Option option)
{
    auto& flow = *exportFlow;

    switch (option)
    {
        case wav:        flow.exportAsFlac = false; break;
        case flac:
            flow.exportAsFlac = true;
            // FLAC is offered up to 24 bits only: a depth of 32 drops to 24, while 16 stays 16.
            // Going back to WAV later does not bring the 32 back.
            flow.exportBitDepth = juce::jmin (flow.exportBitDepth, 24);
            break;
        case bits16:     flow.exportBitDepth = 16; break;
        case bits24:     flow.exportBitDepth = 24; break;
        case bits32:
            // The other half of the same rule: 32-bit float exists only as WAV. The button is
            // disabled while FLAC is on, so this switch of format matters for direct calls to
            // choose.
            flow.exportBitDepth = 32;
            flow.exportAsFlac = false;
            break;
        case rate44k1:   flow.exportSampleRate = 44100.0; break;
        case rate48k:    flow.exportSampleRate = 48000.0; break;
        case rate96k:    flow.exportSampleRate = 96000.0; break;
        case loopRegion: flow.exportRange = AudioExportFlow::LoopRegion; break;
        case selection:  flow.exportRange = AudioExportFlow::Selection; break;
        case allContent: flow.exportRange = AudioExportFlow::AllContent; break;
        case numOptions: return;
    }

    refresh();
}

bool ExportAudioOptionsPanel::isCurrentValue (Option option) const
{
    const auto& flow = *exportFlow;

    switch (option)
    {
        case wav:        return ! flow.exportAsFlac;
        case flac:       return flow.exportAsFlac;
        case bits16:     return flow.exportBitDepth == 16;
        case bits24:     return flow.exportBitDepth == 24;
        case bits32:     return flow.exportBitDepth == 32;
        // Exact comparison of doubles works for rates set by choose, which stores these same
        // literals. A rate from elsewhere that matches none of the three leaves the whole row
        // unmarked.
        case rate44k1:   return flow.exportSampleRate == 44100.0;
        case rate48k:    return flow.exportSampleRate == 48000.0;
        case rate96k:    return flow.exportSampleRate == 96000.0;
        // A disabled range is never the current one.
        case loopRegion: return flow.exportRange == AudioExportFlow::LoopRegion && optionButtons[(size_t) option].isEnabled();
        case selection:  return flow.exportRange == AudioExportFlow::Selection && optionButtons[(size_t) option].isEnabled();
        case allContent: return flow.exportRange == AudioExportFlow::AllContent;
        case numOptions: break;
    }

    return false;
}

bool ExportAudioOptionsPanel::isShownAsCurrent (Option option) const
{
    // Reads the colour that refresh last put on the button, not the option itself, so it tells
    // what the user sees.
    return optionButtons[(size_t) option].findColour (juce::TextButton::buttonColourId) == juce::Colour (kCurrentColour);
}

void ExportAudioOptionsPanel::refresh()
{
    for (int i = 0; i < numOptions; ++i)
        optionButtons[(size_t) i].setColour (juce::TextButton::buttonColourId,
                                             juce::Colour (isCurrentValue ((Option) i) ? kCurrentColour : kOtherColour));

    // Keeps 32-bit float out of reach while FLAC is chosen; going back to WAV enables it again.
    getOptionButton (bits32).setEnabled (! exportFlow->exportAsFlac);

    auto& flow = *exportFlow;
    double start = 0.0, end = 0.0;
    flow.getExportRange (flow.exportRange, start, end);
    // Beats divided by beats per second, plus the tail: 32 beats at 120 bpm is 32 / 2 = 16 s, and
    // a 2 s tail makes 18 s. The tempo must not be zero.
    const double seconds = (end - start) / (flow.getRenderBpm() / 60.0) + flow.exportTailSeconds;

    summary.setText (AudioExportTexts::describeExportSummary (end - start, seconds, flow.exportSampleRate, flow.exportBitDepth,
                                                              flow.exportAsFlac, flow.exportIncludeFx),
                     juce::dontSendNotification);
    repaint();
}

void ExportAudioOptionsPanel::resized()
{
    const int width = getWidth();
    // The room left for buttons after the 66 pixel caption column and a margin of 4 on the right;
    // at the full width of 430 it is 360.
    const int space = width - 70;
    int x = kButtonsLeft;
    int used = 0;
    int row = -1;

    for (int i = 0; i < numOptions; ++i)
    {
        // The row starts at -1, so the first button also passes this test and sets up its row.
        if (rowOf (i) != row)
        {
            row = rowOf (i);
            x = kButtonsLeft;
            used = 0;
        }

        // Buttons shrink when a row runs out of room. With a width of 240 the space is 170: the
        // first button takes 86 and a gap of 6, the second gets the remaining 78, and a third gets
        // width 0 instead of a negative one.
        const int buttonWidth = juce::jmin (space - used, kButtonWidth);
        optionButtons[(size_t) i].setBounds (x, kRowTop + kRowPitch * row, juce::jmax (0, buttonWidth), kButtonHeight);
        used += juce::jmax (0, buttonWidth);
        const int gap = juce::jmax (0, juce::jmin (space - used, kButtonGap));
        used += gap;
        x += juce::jmax (0, buttonWidth) + gap;
    }

    // Fifth row of the same grid: 8 + 4 x 36 = 152, with the slider starting at the buttons' left
    // edge. These numbers are written out, so a change to the row constants has to be repeated
    // here and in the lines below.
    tailSlider.setBounds (66, 152, juce::jmax (0, width - 74), 24);
    normalizeToggle.setBounds (8, 188, width - 16, 22);
    effectsToggle.setBounds (8, 212, width - 16, 22);
    summary.setBounds (8, 236, width - 16, 18);
}

void ExportAudioOptionsPanel::paint (juce::Graphics& g)
{
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.setColour (kCaptionColour);

    // Five captions for four button rows, the last one being the tail slider's. Each box starts 2
    // pixels below its control and is 4 pixels less tall, so the text sits level with the middle
    // of the control.
    for (int row = 0; row < 5; ++row)
        g.drawText (kRowCaptions[row], juce::Rectangle<int> (6, 10 + kRowPitch * row, 56, 20), juce::Justification::centredLeft, false);
}
