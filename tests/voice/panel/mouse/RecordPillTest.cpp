/*
 * Checks the RECORD pill by its painted colour and not by a flag. PillRig opens an editor as
 * plugin or standalone and builds a panel on it; click() enters through mouseDown, and lit()
 * paints the input row into an image and reads one pixel of the lamp. The tests change the arming
 * by click, by toggle and by a failed take, and after each change expect the next paint to follow.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/VoiceSettingsComponent.h"

// The RECORD pill paints the arming its click changes, whoever else changes it: the hidden
// "Record takes on Play" switch, or a standalone take that fails to start.

namespace RecordPillTest
{
using Wrapper = nvtest::EditorTestRig::Wrapper;
const juce::Colour kLitRed { 0xffef4444 }, kDarkLamp { 0xff3a3a48 };

struct PillRig
{
    explicit PillRig (Wrapper wrapper) : rig (100, wrapper), editor (rig.open())
    {
        panel = std::make_unique<VoiceSettingsComponent> (editor, 1.0f, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [] { return 1.0f; };
        panel->stopTimer();
        // Lays the panel out, since click() and lamp() both take their position from
        // frame.recordPill.
        panel->resized();
    }

    /** The pill's lamp as the input row paints it. */
    juce::Colour lamp() const
    {
        const auto pill = panel->frame.recordPill;
        // The image starts out transparent and is filled with opaque black below, so a translucent
        // lamp would blend with a known colour.
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        {
            // The inner scope destroys the Graphics before the pixel is read, so all drawing has
            // reached the image.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            panel->paintInputRow (g);
        }
        return image.getPixelAt (pill.getX() + panel->scaled (13), pill.getCentreY());
    }

    // Allows 8 steps per channel for blending. A colour near neither lamp fails the expectation,
    // so a misplaced sample point cannot pass as dark.
    bool lit() const
    {
        const auto c = lamp();
        const auto near = [&c] (juce::Colour w)
        {
            return std::abs (c.getRed() - w.getRed()) <= 8 && std::abs (c.getGreen() - w.getGreen()) <= 8
                   && std::abs (c.getBlue() - w.getBlue()) <= 8;
        };
        EXPECT_TRUE (near (kLitRed) || near (kDarkLamp)) << c.toDisplayString (true);
        return near (kLitRed);
    }

    // Sends only the press, without a release, so the pill has to act on mouseDown.
    void click (juce::Point<int> at)
    {
        const auto p = at.toFloat();
        panel->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                            panel.get(), panel.get(), juce::Time(), p, juce::Time(), 1, false));
    }

    // Declared before editor, which is bound to what rig.open() returns.
    nvtest::EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
};

TEST (RecordPill, ClickArmsAndLightsItAndRecordTakesOnPlayMovesIt)
{
    PillRig r (Wrapper::plugin);
    ASSERT_FALSE (r.panel->frame.recordPill.isEmpty());
    EXPECT_FALSE (r.lit());

    r.click (r.panel->frame.recordPill.getCentre());
    EXPECT_TRUE (r.editor.recordArmed);
    EXPECT_TRUE (r.lit());
    EXPECT_FALSE (r.editor.voicePanel.recordTakesOnPlay) << "the click arms; it leaves the Play setting alone";

    r.click (r.panel->frame.recordPill.getCentre());
    EXPECT_FALSE (r.editor.recordArmed);
    EXPECT_FALSE (r.lit());

    // Synchronous notification runs the toggle's handler before the call returns, so the next
    // paint already shows its effect.
    r.panel->recordOnPlayToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (r.lit());
    r.panel->recordOnPlayToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (r.lit());
}

TEST (RecordPill, GoesDarkWhenTheStandaloneTakeCannotStart)
{
    PillRig r (Wrapper::standalone);
    ASSERT_TRUE (r.editor.isStandalone());

    r.click (r.panel->frame.recordPill.getCentre());
    ASSERT_TRUE (r.editor.recordArmed);
    // Armed and with the mic on, the take is attempted, so the disarming below comes from the
    // failure.
    ASSERT_TRUE (r.editor.micOn);
    EXPECT_TRUE (r.lit());

    // Play with no audio device: the take fails, disarms, and the pill follows.
    r.editor.processor.transportPlaying = true;
    r.rig.tick();
    EXPECT_FALSE (r.editor.recordArmed);
    EXPECT_TRUE (r.rig.editor->roll.notices.bannerLine1.startsWith ("Audio record failed")) << r.rig.editor->roll.notices.bannerLine1;
    EXPECT_FALSE (r.lit());
}
} // namespace RecordPillTest
