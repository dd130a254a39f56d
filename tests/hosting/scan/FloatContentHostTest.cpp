/*
 * Exercises the header, pills and content layout of the component that holds a detached synth,
 * first through its size functions and then with simulated mouse events. A pill acts on release,
 * and only if the press fell inside it too; re-dock and pin go out through callbacks, while the
 * space pill changes its setting itself. The UI scale lives in the shared Settings, so a test
 * changes it there and calls followScale() to have the parent resized.
 */
#include "hosting/scan/DetachedSynthWindow.h"
#include "hosting/scan/FloatContentHost.h"

#include "editor/EditorTestRig.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::ToolbarMouse;

/** A host filling a plain top-level component, as the detached window holds it. */
struct HostRig
{
    explicit HostRig (int percent = 100, juce::Point<int> size = { 700, 632 }) : settings (percent)
    {
        auto& s = Settings::get();
        // Read before the two lines below overwrite the values, since Settings is shared with the
        // other tests. The rig then starts from a known state: pin on, space lock off.
        saved = { s.detachedSynthOnTop, s.synthSpaceLock };
        s.detachedSynthOnTop = true;
        s.synthSpaceLock = false;
        top.setSize (size.x, size.y);
        top.addAndMakeVisible (*host);
        host->setBounds (top.getLocalBounds());
        host->onRedock = [this] { ++redocks; };
        host->onPinToggle = [this] { ++pinToggles; };
        host->onSpaceToggled = [this] { ++spaceToggles; };
    }

    ~HostRig()
    {
        Settings::get().detachedSynthOnTop = saved.first;
        Settings::get().synthSpaceLock = saved.second;
    }

    // No move event lies between press and release, so hover states stay as they were.
    void click (juce::Point<float> down, juce::Point<float> up)
    {
        ToolbarMouse::press (*host, down);
        ToolbarMouse::release (*host, up);
    }

    // The member order matters: the scale is set before the host is created, and the host is
    // destroyed before the parent that shows it.
    nvtest::ScopedEditorSettings settings;
    std::pair<bool, bool> saved;
    juce::Component top;
    std::unique_ptr<FloatContentHost> host = createFloatContentHost();
    int redocks = 0, pinToggles = 0, spaceToggles = 0;
};
} // namespace

TEST (FloatContentHost, HeaderSizesFollowTheClampedScale)
{
    struct Case { int percent, height, minWidth; };
    for (const auto& c : { Case { 100, 32, 220 }, Case { 150, 48, 330 }, Case { 125, 40, 275 },
                           Case { 50, 32, 220 }, Case { 300, 64, 440 } })
    {
        // The scale is held between 100 and 200 %: 125 gives 32 x 1.25 = 40, while 50 gives the
        // sizes of 100 and 300 those of 200.
        EXPECT_EQ (synthHeaderBarHeightAt (c.percent), c.height) << c.percent;
        EXPECT_EQ (synthHeaderMinWidthAt (c.percent), c.minWidth) << c.percent;
    }

    // The window keeps the page's height under a growing header, and the new least width.
    EXPECT_EQ (followUiScale ({ 700, 632 }, 100, 150), juce::Point<int> (700, 648));
    // The height grows by the header's 48 - 32 = 16 to 416, and the width rises from 300 to the
    // new minimum of 330.
    EXPECT_EQ (followUiScale ({ 300, 400 }, 100, 150), juce::Point<int> (330, 416));
    EXPECT_EQ (followUiScale ({ 700, 648 }, 150, 100), juce::Point<int> (700, 632));
}

TEST (FloatContentHost, PillsStandWhereTheirStatesPutThem)
{
    for (const float s : { 1.0f, 1.5f })
    {
        const auto pinned = FloatContentHost::layoutPills (s, true);
        const auto autoMode = FloatContentHost::layoutPills (s, false);
        EXPECT_FLOAT_EQ (pinned.redock.getWidth(), 58.0f * s);
        EXPECT_FLOAT_EQ (pinned.redock.getX(), 6.0f * s);
        EXPECT_FLOAT_EQ (pinned.pin.getWidth(), 58.0f * s);
        EXPECT_FLOAT_EQ (autoMode.pin.getWidth(), 50.0f * s);
        EXPECT_FLOAT_EQ (pinned.space.getWidth(), 92.0f * s);
        // The pin starts at 6 + 58 + 4 = 68, and SPACE follows 4 after its end, at 130 when
        // pinned. The AUTO pin is 50 wide instead of 58, which puts SPACE at 122.
        EXPECT_FLOAT_EQ (pinned.space.getX(), (68.0f + 58.0f + 4.0f) * s);
        // AUTO moves SPACE (and the caption after it) 8 s to the left.
        EXPECT_FLOAT_EQ (pinned.space.getX() - autoMode.space.getX(), 8.0f * s);
        // 6 above, 20 of pill and 6 below fill the header's 32.
        EXPECT_FLOAT_EQ (pinned.space.getY(), 6.0f * s);
        EXPECT_FLOAT_EQ (pinned.space.getHeight(), 20.0f * s);
    }
}

TEST (FloatContentHost, ReleaseActsOnlyInsideThePillPressed)
{
    HostRig rig;
    auto& host = *rig.host;
    // The second argument has to match the pin setting made by HostRig, or the points would be
    // taken from another layout than the host's.
    const auto pills = FloatContentHost::layoutPills (1.0f, true);

    // RE-DOCK pressed, released off it: only the pressed look goes.
    rig.click (pills.redock.getCentre(), { 300.0f, 300.0f });
    EXPECT_EQ (rig.redocks, 0);
    EXPECT_FALSE (host.pressedRedock);

    // Pressed on the pin, released on RE-DOCK: neither acts.
    rig.click (pills.pin.getCentre(), pills.redock.getCentre());
    // The sum is 0 only if neither counter moved.
    EXPECT_EQ (rig.redocks + rig.pinToggles, 0);

    rig.click (pills.redock.getCentre(), pills.redock.getCentre());
    EXPECT_EQ (rig.redocks, 1);
    rig.click (pills.pin.getCentre(), pills.pin.getCentre());
    EXPECT_EQ (rig.pinToggles, 1);
    EXPECT_TRUE (Settings::get().detachedSynthOnTop) << "the owner flips the pin, not the host";

    // SPACE flips and saves the setting itself, and says so afterwards.
    rig.click (pills.space.getCentre(), pills.space.getCentre());
    EXPECT_TRUE (Settings::get().synthSpaceLock);
    EXPECT_EQ (rig.spaceToggles, 1);

    // Without a callback, a release on RE-DOCK only clears the press.
    host.onRedock = nullptr;
    rig.click (pills.redock.getCentre(), pills.redock.getCentre());
    EXPECT_FALSE (host.pressedRedock);
}

TEST (FloatContentHost, HoverStartsTwoPixelsOutsideButAPressThereSelectsNothing)
{
    HostRig rig;
    auto& host = *rig.host;
    const auto redock = FloatContentHost::layoutPills (1.0f, true).redock;
    // RE-DOCK ends at 64 and the pin starts at 68, so 65.5 is within two pixels of the first and
    // more than two from the second.
    const juce::Point<float> justOutside { redock.getRight() + 1.5f, redock.getCentreY() };

    host.mouseMove (nvtest::mouseAt (host, justOutside));
    EXPECT_TRUE (host.hoverRedock);
    EXPECT_FALSE (host.hoverPin);

    rig.click (justOutside, justOutside);
    EXPECT_FALSE (host.pressedRedock);
    EXPECT_EQ (rig.redocks, 0);

    host.mouseMove (nvtest::mouseAt (host, { redock.getRight() + 2.5f, redock.getCentreY() }));
    EXPECT_FALSE (host.hoverRedock);
    // Hover again first, so that mouseExit has something to clear.
    host.mouseMove (nvtest::mouseAt (host, redock.getCentre()));
    host.mouseExit (nvtest::mouseAt (host, { 500.0f, 500.0f }));
    EXPECT_FALSE (host.hoverRedock);
}

TEST (FloatContentHost, TheWindowFollowsTheUiScaleAndTheContentItsMode)
{
    HostRig rig;
    auto& host = *rig.host;
    juce::Component page;

    // Not filling: a smaller page is centred under the header, a larger one starts under it at 0.
    page.setSize (400, 300);
    host.setContent (&page, false);
    // Under the 32-pixel header the body is 700 x 600, so the margins are (700 - 400) / 2 = 150
    // and (600 - 300) / 2 = 150.
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (150, 32 + 150, 400, 300));
    page.setSize (900, 700);
    host.resized();
    // Centring a 900 x 700 page would give -100 and -50 within the body; both are held at 0, which
    // keeps the page's top-left corner visible.
    EXPECT_EQ (page.getPosition(), juce::Point<int> (0, 32));

    host.setContent (&page, true);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 32, 700, 600));

    // 100 % -> 150 %: the window grows by the header's growth; the page keeps its height.
    Settings::get().uiScale = 150;
    host.followScale();
    EXPECT_EQ (rig.top.getBounds().getWidth(), 700);
    EXPECT_EQ (rig.top.getHeight(), 648);
    // The parent is a plain component that lays out no children, so the test passes the new size
    // on to the host by hand.
    host.setBounds (rig.top.getLocalBounds());
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 48, 700, 600));

    // A second look at the same scale changes nothing.
    host.followScale();
    EXPECT_EQ (rig.top.getHeight(), 648);

    // The content may go first: the host then lays out nothing.
    host.setContent (nullptr, true);
    // With the content pointer cleared, a resize must cope with null.
    host.resized();
}

TEST (FloatContentHost, NarrowWindowWidensToTheLeastWidthOnAScaleChange)
{
    HostRig rig (100, { 300, 400 });
    Settings::get().uiScale = 150;
    rig.host->followScale();
    // The same figures as followUiScale gives, here applied to the parent by the component.
    EXPECT_EQ (rig.top.getWidth(), 330);
    EXPECT_EQ (rig.top.getHeight(), 416);
}

TEST (FloatContentHost, PaintsItsHeaderAtOneAndOneAndAHalf)
{
    for (const int percent : { 100, 150 })
    {
        HostRig rig (percent, { 720, 200 });
        auto& host = *rig.host;
        // The two scales use opposite settings, so both looks of the pin and space pills get
        // painted.
        Settings::get().detachedSynthOnTop = percent == 100;
        Settings::get().synthSpaceLock = percent != 100;
        host.mouseMove (nvtest::mouseAt (host, FloatContentHost::layoutPills (percent / 100.0f, percent == 100).redock.getCentre()));
        const auto image = nvtest::saveComponentSnapshot (host, "float-content-host-" + juce::String (percent));

        const float s = percent / 100.0f;
        const int hh = synthHeaderBarHeightAt (percent);
        // Under the header the body colour; inside the pin pill not the header's gradient.
        EXPECT_EQ (image.getPixelAt (360, hh + 40).getARGB(), 0xFF0A0E18u);
        // x = 600 lies to the right of the pills at both scales, so the two rows differ only by
        // what the header paints there.
        EXPECT_LT (image.getPixelAt (600, hh - 1).getBrightness(), image.getPixelAt (600, hh - 2).getBrightness())
            << "the separator darkens the header's last row";
        // Both points share a column inside the pin: y = 16 falls in the pill, and y = 3 is above
        // its top edge at 6, each times the scale.
        EXPECT_NE (image.getPixelAt ((int) (72.0f * s), (int) (16.0f * s)), image.getPixelAt ((int) (72.0f * s), (int) (3.0f * s)));
    }
}

TEST (DetachedSynthWindow, TitledWithTheNameAndClosedOnlyThroughItsCallback)
{
    nvtest::ScopedEditorSettings settings;
    int closes = 0;
    DetachedSynthWindow window ("Pad", [&closes] { ++closes; }, false);
    EXPECT_EQ (window.getName(), "Pad - Norvalento");
    // The button only calls the callback; closing the window is left to whoever supplied it.
    window.closeButtonPressed();
    EXPECT_EQ (closes, 1);

    // With no callback the button does nothing, so the count stays at 1.
    window.onClose = nullptr;
    window.closeButtonPressed();
    EXPECT_EQ (closes, 1);
}
