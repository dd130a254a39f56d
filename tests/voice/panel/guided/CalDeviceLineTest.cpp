#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "support/ComponentSnapshot.h"
#include "support/FakeAudioDevice.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"

#include <gtest/gtest.h>

// The CAL page's device line on a standalone panel: the row it takes while the input check warns
// (no device, or one of a slower type than JACK), none on a JACK device, the row following the
// device from the panel's tick, and a sheet of the line (test-output/guided-sheets) to look at.

namespace caldevicelinetest
{
using Rect = juce::Rectangle<int>;

struct LineRig
{
    LineRig()
    {
        editor.voiceInputSeams.deviceManager = [this] { return manager.get(); };
        panel.postAsync = [] (std::function<void()>) {};
        panel.uiScaleSource = [] { return 1.0f; };
        panel.tickMilliseconds = [] { return (juce::uint32) 100000; };
        panel.stopTimer();
        panel.selectTab (voicelayout::kCal);
        panel.resized();
    }

    ~LineRig() { editor.voiceInputSeams.deviceManager = nullptr; }

    void useDevice (const juce::String& type) { manager = nvtest::openFakeDevice ("Fake Device", 48000.0, type); }

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    NorvalentoAudioProcessorEditor& editor { rig.open() };
    std::unique_ptr<juce::AudioDeviceManager> manager;
    VoiceSettingsComponent panel { editor, 1.0f, std::nullopt };
};

TEST (CalDeviceLine, TheLineHasItsRowOnlyWhileTheCheckWarnsAndTheTickFollowsTheDevice)
{
    LineRig r;
    auto& panel = r.panel;
    const auto& p = panel.calPage;

    // No device: the line's 15 px under the start row's 8 px gap, then 5 + 2 to the first card.
    ASSERT_TRUE (panel.checkInputDevice().text.startsWith ("No input device"));
    const Rect line = p.deviceWarningArea;
    const int cardTop = p.stepCards[0].getY(), roundTripTop = p.roundTrip.getY(), height = p.contentHeight;
    EXPECT_EQ (line.getY(), p.startButton.getBottom() + 8);
    EXPECT_EQ (line.getHeight(), 15);
    EXPECT_EQ (line.getX(), p.stepCards[0].getX());
    EXPECT_EQ (line.getWidth(), p.stepCards[0].getWidth());
    EXPECT_EQ (cardTop, line.getBottom() + 5 + 2);
    EXPECT_TRUE (panel.calDeviceWarning);

    // A JACK device opened: the next tick gives the row back; all below moves up by 20.
    r.useDevice ("JACK");
    ASSERT_TRUE (panel.checkInputDevice().text.isEmpty());
    panel.timerCallback();
    EXPECT_TRUE (p.deviceWarningArea.isEmpty());
    EXPECT_EQ (p.stepCards[0].getY(), cardTop - 20);
    EXPECT_EQ (p.roundTrip.getY(), roundTripTop - 20);
    EXPECT_EQ (p.contentHeight, height - 20);
    EXPECT_EQ (panel.roundTripButton.getY(), roundTripTop - 20);

    // A slower type warns again, and the row comes back where it was.
    r.useDevice ("ALSA");
    ASSERT_TRUE (panel.checkInputDevice().text.startsWith ("Measuring Fake Device. A JACK device"));
    panel.timerCallback();
    EXPECT_EQ (p.deviceWarningArea, line);
    EXPECT_EQ (p.stepCards[0].getY(), cardTop);

    // Off CAL the tick leaves the layout alone.
    panel.selectTab (voicelayout::kInput);
    r.useDevice ("JACK");
    panel.timerCallback();
    EXPECT_TRUE (panel.calDeviceWarning);
}

TEST (CalDeviceLine, SheetOfTheLine)
{
    LineRig r;
    auto& panel = r.panel;
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
        panel.paintEntireComponent (g, true);
    }

    nvtest::testOutputFolder().getChildFile ("guided-sheets").createDirectory();
    nvtest::saveImageSnapshot (image, "guided-sheets/cal-device-line");

    // The error's red letters lie in the line's row and nowhere above the cards but there.
    const auto line = panel.calPage.deviceWarningArea;
    const auto reddish = [&image] (Rect area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80)
                    return true;

        return false;
    };

    ASSERT_FALSE (line.isEmpty());
    EXPECT_TRUE (reddish (line));
    EXPECT_FALSE (reddish (line.withY (line.getBottom()).withHeight (5)));
}
} // namespace caldevicelinetest
