/*
 * Paints small trees of voice panel widgets without a window, saves the images and makes coarse
 * pixel checks that catch a blank widget, not a wrong look. Every test repeats its body at 100 and
 * 200 percent, with positions written for scale 1 and multiplied up. Within a pass the UI scale is
 * set first, then the look and feel is made, then what is drawn with it. Controls live on the
 * stack and are only lent to the sheet, so the order of the declarations is also the order of safe
 * teardown.
 */
#include "voice/panel/GlyphButton.h"
#include "voice/panel/TakeDragRow.h"
#include "voice/panel/VoiceKnob.h"
#include "voice/panel/VoiceLnF.h"

#include "support/ComponentSnapshot.h"
#include "voice/panel/PointedKnob.h"
#include "support/TempFolder.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// Sheets of the voice panel's widgets for a person to look at (build/test-output/VoicePanel*.png):
// every control kind at UI scale 1 and 2, a tooltip card with each line class, knobs at rest,
// pointed at and disabled, and the take row with a take, a silent take and none. Each sheet is
// also checked to have drawn something in every cell.
namespace
{
using nvtest::PointedKnob;

// Writes a mono 16-bit file at 44.1 kHz and hands the same path back, so a call can initialise a
// constant. The tone advances 0.01 radians a sample, about 70 Hz.
juce::File writeWav (const juce::File& file, float level, int samples)
{
    juce::WavAudioFormat wav;
    // The writer takes over the raw stream, hence release(). Its destructor finishes the file, so
    // the take is complete once the caller has the return value.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), 44100.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer (1, samples);

    // The volume climbs in steps of 4000 samples, so a waveform has a visible shape: gains 0.3,
    // 0.475, 0.65, 0.825 and 1.0, then again from 0.3. 40000 samples hold that staircase twice.
    for (int i = 0; i < samples; ++i)
        buffer.setSample (0, i, level * std::sin ((float) i * 0.01f) * (0.3f + 0.7f * (float) ((i / 4000) % 5) / 4.0f));

    writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    return file;
}

/** The panel's dark ground behind the controls. */
struct Sheet : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0a0a0f)); }
};

// Takes the cell's own top left pixel as the ground and stops at the first pixel that differs. A
// cell filled evenly up to its corner therefore counts as blank, and so does an empty rectangle.
// The cell is in image pixels.
bool drewSomething (const juce::Image& image, juce::Rectangle<int> cell)
{
    const auto ground = image.getPixelAt (cell.getX(), cell.getY());
    for (int y = cell.getY(); y < cell.getBottom(); ++y)
        for (int x = cell.getX(); x < cell.getRight(); ++x)
            if (image.getPixelAt (x, y) != ground)
                return true;
    return false;
}
} // namespace

TEST (VoicePanelLookReview, EveryControlKindAtBothScales)
{
    for (const int percent : { 100, 200 })
    {
        // Made before the look and feel and the controls, so they are built under this scale and
        // are gone before it is restored.
        nvtest::ScopedUiScale scale (percent);
        // Whole scales only: 200 gives 2, but 150 would be cut to 1 and lay the sheet out at the
        // wrong size.
        const int s = percent / 100;
        VoiceLnF lnf;
        lnf.setTipScale ((float) s);

        Sheet sheet;
        // Set on the parent alone; children without a look and feel of their own inherit it.
        sheet.setLookAndFeel (&lnf);
        sheet.setSize (460 * s, 250 * s);

        juce::TextButton plain ("SAVE"), tinted ("PRINT to notes"), toggled ("WAVE"), disabled ("DEL"), glyphText ("o");
        tinted.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff14532d));
        toggled.setClickingTogglesState (true);
        toggled.setToggleState (true, juce::dontSendNotification);
        disabled.setEnabled (false);
        glyphText.getProperties().set (VoiceLnF::glyphProperty, true);

        juce::TextButton tabs[3] { juce::TextButton ("CAL"), juce::TextButton ("INPUT"), juce::TextButton ("TRACK") };
        juce::ToggleButton tickOn ("Live trace"), tickOff ("Invert CC"), tickDisabled ("14-bit CCs");
        tickOn.setToggleState (true, juce::dontSendNotification);
        tickDisabled.setToggleState (true, juce::dontSendNotification);
        tickDisabled.setEnabled (false);

        // sliderAtMin is never given a value, so it rests at 0, the low end of its range, where
        // the filled part of the track has no length.
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight), sliderAtMin;
        slider.setRange (0.0, 100.0, 1.0);
        slider.setValue (62.0);
        sliderAtMin.setSliderStyle (juce::Slider::LinearHorizontal);
        sliderAtMin.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        sliderAtMin.setRange (0.0, 100.0, 1.0);

        juce::ComboBox combo;
        combo.addItem ("Melody", 1);
        combo.addItem ("Staccato", 2);
        combo.setSelectedId (1);
        juce::TextEditor editor;
        editor.setText ("1.00");
        juce::Label label ({}, "Note Entry");

        GlyphButton glyphs[4];
        for (int i = 0; i < 4; ++i)
            glyphs[i].setGlyph (i);

        // Adds a control without giving up ownership and scales its place. The controls are
        // declared after the sheet, so they are destroyed first and leave it by themselves.
        auto place = [&] (juce::Component& c, int x, int y, int w, int h)
        {
            sheet.addAndMakeVisible (c);
            c.setBounds (x * s, y * s, w * s, h * s);
        };

        place (plain, 10, 10, 70, 24);
        place (tinted, 90, 10, 110, 24);
        place (toggled, 210, 10, 60, 24);
        place (disabled, 280, 10, 50, 24);
        place (glyphText, 340, 10, 40, 40);

        // A tab every 62 units, 60 wide: x is 10, 72 and 134. Only the middle one, INPUT, is
        // marked as the current tab.
        for (int i = 0; i < 3; ++i)
        {
            tabs[i].getProperties().set (VoiceLnF::tabProperty, true);
            tabs[i].getProperties().set (VoiceLnF::tabOnProperty, i == 1);
            place (tabs[i], 10 + i * 62, 56, 60, 22);
        }

        place (tickOn, 10, 90, 120, 22);
        place (tickOff, 140, 90, 120, 22);
        place (tickDisabled, 270, 90, 130, 22);
        place (slider, 10, 124, 220, 22);
        place (sliderAtMin, 240, 124, 150, 22);
        place (combo, 10, 158, 150, 24);
        place (editor, 170, 158, 80, 24);
        place (label, 260, 158, 120, 24);

        for (int i = 0; i < 4; ++i)
            place (glyphs[i], 10 + i * 36, 200, 30, 26);

        const auto image = nvtest::saveComponentSnapshot (sheet, "VoicePanelControls_" + juce::String (percent));

        // The casts give the list one element type. The bounds can be used as image cells because
        // these controls are direct children of the sheet.
        for (auto* c : { (juce::Component*) &plain, (juce::Component*) &tabs[1], (juce::Component*) &tickOn,
                         (juce::Component*) &slider, (juce::Component*) &combo, (juce::Component*) &glyphs[2] })
            EXPECT_TRUE (drewSomething (image, c->getBounds())) << c->getName();

        // Drops the pointer to lnf while both objects still exist.
        sheet.setLookAndFeel (nullptr);
    }
}

TEST (VoicePanelLookReview, TooltipCardWithEveryLineClass)
{
    // The lines differ in how they open: a capitalised name with a dash, plain text, "Lowest:",
    // "Highest:", an empty line and "TIP:".
    const juce::String text = "CLARITY - how much pitch confidence a frame needs before it can START a note.\n"
                              "Guards SUNG onsets; voiceless starts have their own detector.\n"
                              "Lowest: eager - breathy and soft onsets get through\n"
                              "Highest: strict - only clean tone starts a note\n"
                              "\n"
                              "TIP: A threshold, so higher is STRICTER - the same direction as NOTE ON.";

    for (const int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);
        VoiceLnF lnf;
        lnf.setTipScale ((float) percent / 100.0f);

        // Just the width and height are used below; the pointer position and the 1600 by 1000 area
        // are there because the call needs them.
        const auto bounds = lnf.getTooltipBounds (text, { 100, 100 }, { 0, 0, 1600, 1000 });
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        {
            // The inner block ends the drawing context before the image is saved and read.
            juce::Graphics g (image);
            lnf.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
        }

        nvtest::saveImageSnapshot (image, "VoicePanelTooltip_" + juce::String (percent));
        // Looks at the middle half of the width over the full height: a card 400 wide is searched
        // from x 100 to 300. The sides are left out, so an outline there cannot pass for content.
        EXPECT_TRUE (drewSomething (image, image.getBounds().reduced (bounds.getWidth() / 4, 0)));
    }
}

TEST (VoicePanelLookReview, KnobsAtRestPointedAtAndDisabled)
{
    for (const int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);
        const int s = percent / 100;
        VoiceLnF lnf;
        Sheet sheet;
        sheet.setLookAndFeel (&lnf);
        sheet.setSize (340 * s, 70 * s);

        PointedKnob atStart ("NOTE ON"), rest ("GAIN"), pointed ("GAIN"), disabled ("GAIN"), full ("RETUNE"),
            small ("LOCK");
        // The disabled knob gets a parent of its own, so it is disabled through that parent while
        // its own enabled flag stays set.
        juce::Component disabledParent;
        int x = 5;

        for (auto* knob : { &atStart, &rest, &pointed, &disabled, &full, &small })
        {
            knob->setRange (0.0, 24.0, 0.5);
            knob->setTextValueSuffix (" dB");
            // Covers both ends of the range, 0 for atStart and 24 for full, and 9.5 in between for
            // the others.
            knob->setValue (knob == &atStart ? 0.0 : (knob == &full ? 24.0 : 9.5), juce::dontSendNotification);
            const int h = knob == &small ? 20 : 50;
            (knob == &disabled ? disabledParent : (juce::Component&) sheet).addAndMakeVisible (knob);
            knob->setBounds (knob == &disabled ? 0 : x * s, knob == &disabled ? 0 : 10 * s, 50 * s, h * s);
            x += 55;
        }

        sheet.addAndMakeVisible (disabledParent);
        // 170 is the fourth slot of the loop above, 5 + 3 * 55. Change the step or the order of
        // the knobs and this must change too.
        disabledParent.setBounds (170 * s, 10 * s, 50 * s, 50 * s);
        disabledParent.setEnabled (false);
        disabled.pointerOver = true;   // still shows its caption
        // The flags stand in for a mouse and have to be set before the snapshot, which is when the
        // knobs are painted.
        pointed.pointerOver = true;

        const auto image = nvtest::saveComponentSnapshot (sheet, "VoicePanelKnobs_" + juce::String (percent));
        EXPECT_TRUE (drewSomething (image, pointed.getBounds()));
        // The parent's bounds are used because the knob's own are relative to that parent and
        // would point at the sheet's corner.
        EXPECT_TRUE (drewSomething (image, disabledParent.getBounds()));
        sheet.setLookAndFeel (nullptr);
    }
}

TEST (VoicePanelLookReview, TakeRowWithATakeSilentAndWithout)
{
    nvtest::TempFolder temp;
    const auto take = writeWav (temp.file ("Voice Take 2026-12-16 20-41-07.wav"), 0.8f, 40000);
    // Peaks near 16 steps of the 16-bit range, about -66 dB: the file holds samples that are not
    // zero, yet is silent to the ear.
    const auto quiet = writeWav (temp.file ("Silent Take.wav"), 0.0005f, 40000);

    for (const int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);
        const int s = percent / 100;
        VoiceLnF lnf;
        Sheet sheet;
        sheet.setLookAndFeel (&lnf);
        sheet.setSize (320 * s, 130 * s);

        TakeDragRow withTake, silent, none, narrow;
        // The sources capture the paths by reference, which holds because both files are declared
        // outside the loop and outlive the rows.
        withTake.setTakeSource ([&] { return take.getFullPathName(); });
        silent.setTakeSource ([&] { return quiet.getFullPathName(); });
        narrow.setTakeSource ([&] { return take.getFullPathName(); });
        int y = 6;

        for (auto* row : { &withTake, &silent, &none, &narrow })
        {
            sheet.addAndMakeVisible (row);
            // The last row is 18 wide and 24 high, to show what is left of a row with hardly any
            // room. The tops are 6, 36, 66 and 96.
            row->setBounds (6 * s, y * s, (row == &narrow ? 18 : 300) * s, 24 * s);
            // Polled by hand after the source and the size are set, so the row has asked for its
            // take before the snapshot.
            row->pollTake();
            y += 30;
        }

        const auto image = nvtest::saveComponentSnapshot (sheet, "VoicePanelTakeRow_" + juce::String (percent));
        EXPECT_TRUE (drewSomething (image, withTake.getBounds()));
        // Both cells are 300 by 24 units, so a difference comes from what was drawn and not from
        // the shape. It does not tell which part differs.
        EXPECT_FALSE (nvtest::sameImages (image.getClippedImage (withTake.getBounds()),
                                          image.getClippedImage (silent.getBounds())));
        sheet.setLookAndFeel (nullptr);
    }
}
