/*
 * Operates the export options panel through its buttons, toggles and tail slider, and compares the
 * options stored in the flow, the buttons shown as current and the summary line. Choices are
 * written straight into the flow the panel was given, and building the panel already corrects a
 * range that is not available. The range arithmetic behind the summary is tested on the flow
 * itself, without a panel. The rig's owner supplies the song end and the selection, its processor
 * the tempo, meter and notes.
 */
#include "editor/audioexport/AudioExportTestRig.h"
#include "editor/audioexport/ExportAudioOptionsPanel.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

using namespace nvtest;
using Panel = ExportAudioOptionsPanel;

TEST (ExportAudioOptionsPanel, ButtonsSetTheOptionsAndShowTheCurrentOnes)
{
    AudioExportRig rig;
    auto& flow = *rig.flow;
    Panel panel (flow);

    // The order matters: each click moves its row away from the value held at that moment, so no
    // check passes merely because the option was set already. Every row ends on its default again.
    // Selection is left out because this rig has nothing selected.
    const struct
    {
        Panel::Option option;
        std::function<bool()> holds;
    } clicks[] = {
        { Panel::flac,       [&] { return flow.exportAsFlac; } },
        { Panel::wav,        [&] { return ! flow.exportAsFlac; } },
        { Panel::bits16,     [&] { return flow.exportBitDepth == 16; } },
        { Panel::bits32,     [&] { return flow.exportBitDepth == 32; } },
        { Panel::bits24,     [&] { return flow.exportBitDepth == 24; } },
        { Panel::rate44k1,   [&] { return flow.exportSampleRate == 44100.0; } },
        { Panel::rate96k,    [&] { return flow.exportSampleRate == 96000.0; } },
        { Panel::rate48k,    [&] { return flow.exportSampleRate == 48000.0; } },
        { Panel::allContent, [&] { return flow.exportRange == AudioExportFlow::AllContent; } },
        { Panel::loopRegion, [&] { return flow.exportRange == AudioExportFlow::LoopRegion; } },
    };

    for (const auto& click : clicks)
    {
        // Calls the handler itself, so neither a mouse event nor a message loop is needed.
        panel.getOptionButton (click.option).onClick();
        EXPECT_TRUE (click.holds()) << panel.getOptionButton (click.option).getButtonText();
        EXPECT_TRUE (panel.isShownAsCurrent (click.option)) << panel.getOptionButton (click.option).getButtonText();
    }

    // One current button per row.
    int current = 0;

    for (int i = 0; i < Panel::numOptions; ++i)
        current += panel.isShownAsCurrent ((Panel::Option) i) ? 1 : 0;

    // The four are WAV, 24-bit, 48 kHz and the loop region, where the last click of each row left
    // them.
    EXPECT_EQ (current, 4);
}

TEST (ExportAudioOptionsPanel, FlacAndThirtyTwoBitFloatExcludeEachOther)
{
    AudioExportRig rig;
    auto& flow = *rig.flow;
    Panel panel (flow);

    panel.choose (Panel::bits32);
    panel.choose (Panel::flac);
    EXPECT_TRUE (flow.exportAsFlac);
    // FLAC is offered with 16 or 24 bits only, so choosing it lowers 32 to 24 and disables the
    // 32-bit button.
    EXPECT_EQ (flow.exportBitDepth, 24);
    EXPECT_FALSE (panel.getOptionButton (Panel::bits32).isEnabled());

    panel.choose (Panel::bits16);
    panel.choose (Panel::flac);
    EXPECT_EQ (flow.exportBitDepth, 16);   // only 32 changes

    panel.choose (Panel::wav);
    EXPECT_TRUE (panel.getOptionButton (Panel::bits32).isEnabled());
    // Written straight to the flow, past the panel's own FLAC handling, so that only the choice of
    // 32-bit below can bring the format back to WAV.
    flow.exportAsFlac = true;
    panel.choose (Panel::bits32);
    EXPECT_FALSE (flow.exportAsFlac);
    EXPECT_TRUE (panel.isShownAsCurrent (Panel::wav));
}

TEST (ExportAudioOptionsPanel, RangesThatCannotBeHonouredFallBackToAllContent)
{
    {
        SCOPED_TRACE ("unbounded song end");
        AudioExportRig rig;
        // A song end of 999999 counts as no end at all, which leaves the loop region without a
        // length to render.
        rig.owner.songEndBeat = 999999.0;
        Panel panel (*rig.flow);
        EXPECT_FALSE (panel.getOptionButton (Panel::loopRegion).isEnabled());
        EXPECT_EQ (rig.flow->exportRange, AudioExportFlow::AllContent);
        EXPECT_TRUE (panel.isShownAsCurrent (Panel::allContent));
        EXPECT_FALSE (panel.isShownAsCurrent (Panel::loopRegion));
    }

    {
        SCOPED_TRACE ("nothing selected");
        AudioExportRig rig;
        rig.flow->exportRange = AudioExportFlow::Selection;
        // The fallback happens while the panel is built, so the unavailable range has to be in the
        // flow before this line.
        Panel panel (*rig.flow);
        EXPECT_FALSE (panel.getOptionButton (Panel::selection).isEnabled());
        EXPECT_TRUE (panel.getOptionButton (Panel::loopRegion).isEnabled());
        EXPECT_EQ (rig.flow->exportRange, AudioExportFlow::AllContent);
    }

    {
        SCOPED_TRACE ("a selection");
        AudioExportRig rig;
        rig.owner.selection = juce::Range<double> (8.0, 12.0);
        rig.flow->exportRange = AudioExportFlow::Selection;
        rig.flow->exportTailSeconds = 0.0;
        Panel panel (*rig.flow);
        EXPECT_TRUE (panel.getOptionButton (Panel::selection).isEnabled());
        // From beat 8 to beat 12 is 4 beats, which last 2 s at 120 BPM; with the tail at 0 nothing
        // is added.
        EXPECT_TRUE (panel.getSummaryText().startsWith ("4 beats  |  0:02  |  ~"));
    }
}

TEST (ExportAudioOptionsPanel, SummaryFollowsRangeTempoTailAndEffects)
{
    AudioExportRig rig;
    auto& flow = *rig.flow;
    // At 120 BPM 32 beats last 16 s, and the 2 s tail makes 18. Two channels of three bytes at
    // 48000 Hz give 18 x 48000 x 6 = 5184000 bytes, which divided by 1048576 is 4.94385 MB.
    rig.processor.tempoBpm = 120.0;
    rig.owner.songEndBeat = 32.0;
    Panel panel (flow);

    // The defaults: the loop region, 24-bit 48 kHz WAV with a 2 s tail and effects.
    EXPECT_EQ (panel.getSummaryText(), "32 beats  |  0:18  |  ~4.94385 MB");

    // The synchronous notification runs the panel's handler before the next line; an asynchronous
    // one would need a running message loop.
    panel.getEffectsToggle().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (flow.exportIncludeFx);
    EXPECT_TRUE (panel.getSummaryText().endsWith ("  |  dry"));

    panel.choose (Panel::flac);
    EXPECT_TRUE (panel.getSummaryText().contains ("MB (est.)"));

    panel.getTailSlider().setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (flow.exportTailSeconds, 0.0);
    EXPECT_TRUE (panel.getSummaryText().startsWith ("32 beats  |  0:16  |  "));

    // A tempo of 0 renders at 120.
    rig.processor.tempoBpm = 0.0;
    // The tempo belongs to the processor and has no control on the panel, so the summary is
    // recomputed explicitly.
    panel.refresh();
    EXPECT_TRUE (panel.getSummaryText().startsWith ("32 beats  |  0:16  |  "));

    // The normalise toggle changes the option only.
    const auto before = panel.getSummaryText();
    panel.getNormalizeToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (flow.exportNormalize);
    EXPECT_EQ (panel.getSummaryText(), before);
}

TEST (ExportAudioOptionsPanel, AnEmptySketchRendersFourBarsOfItsMeter)
{
    const struct
    {
        int numerator, denominator;
        double beats;
    } meters[] = { { 4, 4, 16.0 }, { 6, 8, 12.0 }, { 3, 4, 12.0 } };

    // Beats are quarter notes, so a bar has numerator x 4 / denominator of them: 6/8 gives 3, and
    // four bars give 12.
    for (const auto& meter : meters)
    {
        AudioExportRig rig;
        rig.processor.transport.setTimeSignature (meter.numerator, meter.denominator);
        // Starting from -1 shows that both values are really written, also where the result is 0.
        double start = -1.0, end = -1.0;
        rig.flow->getExportRange (AudioExportFlow::AllContent, start, end);
        EXPECT_EQ (start, 0.0);
        EXPECT_EQ (end, meter.beats) << meter.numerator << "/" << meter.denominator;
    }

    // Notes round up to whole bars: the last note ends in bar 6 of 4/4.
    AudioExportRig rig;
    rig.addNote (60, 0.0, 1.0);
    rig.addNote (64, 19.5, 1.0);
    // The last note ends at 19.5 + 1 = 20.5 beats. That is 5.125 bars of four beats, rounded up to
    // 6 bars or 24 beats.
    double start = 0.0, end = 0.0;
    rig.flow->getExportRange (AudioExportFlow::AllContent, start, end);
    EXPECT_EQ (end, 24.0);

    // The loop region and the selection, while they exist; all content otherwise.
    rig.owner.songEndBeat = 12.0;
    rig.flow->getExportRange (AudioExportFlow::LoopRegion, start, end);
    EXPECT_EQ (end, 12.0);
    rig.owner.songEndBeat = 999999.0;
    rig.flow->getExportRange (AudioExportFlow::LoopRegion, start, end);
    EXPECT_EQ (end, 24.0);
    rig.flow->getExportRange (AudioExportFlow::Selection, start, end);
    EXPECT_EQ (end, 24.0);
    // A selection is taken exactly as it is, without rounding to bars.
    rig.owner.selection = juce::Range<double> (2.5, 7.0);
    rig.flow->getExportRange (AudioExportFlow::Selection, start, end);
    EXPECT_EQ (start, 2.5);
    EXPECT_EQ (end, 7.0);
}

TEST (ExportAudioOptionsPanel, LaysOutFourRowsOfButtonsTheTailAndTheToggles)
{
    AudioExportRig rig;
    Panel panel (*rig.flow);

    // Columns are 92 pixels apart (86 plus a gap of 6) and rows 36 (24 plus 12), so the third
    // button of the second row sits at 66 + 2 x 92 = 250 and 8 + 36 = 44. The slider and the
    // effects toggle both end at x = 422.
    EXPECT_EQ (panel.getOptionButton (Panel::wav).getBounds(), juce::Rectangle<int> (66, 8, 86, 24));
    EXPECT_EQ (panel.getOptionButton (Panel::flac).getBounds(), juce::Rectangle<int> (158, 8, 86, 24));
    EXPECT_EQ (panel.getOptionButton (Panel::bits32).getBounds(), juce::Rectangle<int> (250, 44, 86, 24));
    EXPECT_EQ (panel.getOptionButton (Panel::rate96k).getBounds(), juce::Rectangle<int> (250, 80, 86, 24));
    EXPECT_EQ (panel.getOptionButton (Panel::allContent).getBounds(), juce::Rectangle<int> (250, 116, 86, 24));
    EXPECT_EQ (panel.getTailSlider().getBounds(), juce::Rectangle<int> (66, 152, 356, 24));
    EXPECT_EQ (panel.getEffectsToggle().getBounds(), juce::Rectangle<int> (8, 212, 414, 22));
    EXPECT_EQ (panel.getOptionButton (Panel::flac).getTooltip(),
               "Lossless FLAC - identical audio, roughly half the size. 16/24-bit only.");
}
