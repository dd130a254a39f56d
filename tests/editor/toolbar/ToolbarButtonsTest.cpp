/*
 * Checks how the toolbar's widgets answer the mouse and what some of them draw. A table pairs each
 * widget's factory with the callback counts expected for five gestures, and a fresh widget is
 * built for every pair. The other tests set a widget's fields or call its handlers directly, then
 * read its getters or the pixels of a snapshot. Nothing goes through a real window's event
 * delivery: ToolbarMouse hands the events straight to the handlers.
 */
#include "editor/EditorTestRig.h"
#include "editor/toolbar/FileButton.h"
#include "editor/toolbar/FollowButton.h"
#include "editor/toolbar/MetronomeButton.h"
#include "editor/toolbar/MicButton.h"
#include "editor/toolbar/PlayButton.h"
#include "editor/toolbar/RecordButton.h"
#include "editor/toolbar/RevealButton.h"
#include "editor/toolbar/SoundButton.h"
#include "editor/toolbar/SynthTabButton.h"
#include "editor/toolbar/UndoRedoButton.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using nvtest::ToolbarMouse;

// Both counts are compared together, so a right click reported as a plain click fails just as a
// missing one does.
struct Counts
{
    int clicks = 0, rightClicks = 0;
    bool operator== (const Counts& o) const { return clicks == o.clicks && rightClicks == o.rightClicks; }
};

// GoogleTest finds this operator in the type's own namespace and uses it to print the counts of a
// failed comparison.
std::ostream& operator<< (std::ostream& os, const Counts& c)
{
    return os << "(" << c.clicks << " clicks, " << c.rightClicks << " right clicks)";
}

/** A widget wired to count its callbacks. */
using Factory = std::function<std::unique_ptr<juce::Component> (Counts&)>;

// Takes part in overload resolution only when the widget has an onRightClick that can be assigned;
// the assignment inside decltype is never run. The caller passes the int 0, which fits this
// overload exactly and so prefers it to the long one.
template <typename Widget>
auto countRightClicks (Widget& w, Counts& counts, int) -> decltype (w.onRightClick = nullptr, void())
{
    w.onRightClick = [&counts] { ++counts.rightClicks; };
}

// The fallback for widgets without onRightClick: their rightClicks simply stays 0.
template <typename Widget>
void countRightClicks (Widget&, Counts&, long) {}

template <typename Widget>
Factory counting (std::function<void (Widget&)> setUp = {})
{
    // setUp is captured by value because the factory is kept in the table and called after
    // counting has returned.
    return [setUp] (Counts& counts) -> std::unique_ptr<juce::Component>
    {
        auto widget = std::make_unique<Widget>();
        // Holds a reference to counts, so the caller's Counts must outlive the widget.
        widget->onClick = [&counts] { ++counts.clicks; };
        countRightClicks (*widget, counts, 0);

        // Calling an empty std::function would throw, and most rows pass none.
        if (setUp)
            setUp (*widget);

        // The gesture points are worked out from this size: the centre is (20, 15) and the outside
        // point (45, 2).
        widget->setSize (40, 30);
        return widget;
    };
}

// The values index Case::expected. A new gesture goes before numGestures, and every row then needs
// one more entry: one left out would silently mean no clicks.
enum Gesture
{
    leftClickInside,
    rightClickInside,
    leftPressOnly,
    leftReleaseOutside,
    rightReleaseOutside,
    numGestures
};

// Runs one gesture on a new widget, so no hover or armed state carries over from another gesture.
// Both outside gestures begin with a press inside, which is why widgets that fire on the press
// count a click there too.
Counts perform (const Factory& make, Gesture gesture)
{
    // Declared before the widget so that it is destroyed after it: the callbacks refer to it.
    Counts counts;
    auto widget = make (counts);
    auto& c = *widget;
    const auto in = ToolbarMouse::centre (c), out = ToolbarMouse::outside (c);

    switch (gesture)
    {
        case leftClickInside:     ToolbarMouse::click (c, in); break;
        case rightClickInside:    ToolbarMouse::click (c, in, ToolbarMouse::right()); break;
        case leftPressOnly:       ToolbarMouse::press (c, in); break;
        case leftReleaseOutside:  ToolbarMouse::press (c, in); ToolbarMouse::release (c, out); break;
        case rightReleaseOutside: ToolbarMouse::press (c, in, ToolbarMouse::right()); ToolbarMouse::release (c, out, ToolbarMouse::right()); break;
        default: break;
    }

    return counts;
}
} // namespace

TEST (ToolbarButtons, EachFiresOnceOnItsOwnButtonAndEvent)
{
    const Counts none, click { 1, 0 }, right { 0, 1 };

    struct Case
    {
        const char* name;
        Factory make;
        Counts expected[numGestures]; // in the order of Gesture
    };

    const Case cases[] = {
        // Fire on the press, with any button.
        { "File", counting<FileButton>(), { click, click, click, click, click } },
        { "Follow", counting<FollowButton>(), { click, click, click, click, click } },
        { "Reveal", counting<RevealButton>(), { click, click, click, click, click } },
        // Fire on a release inside, with any button, and only while enabled.
        { "Undo", counting<UndoRedoButton>(), { click, click, none, none, none } },
        { "Undo disabled", counting<UndoRedoButton> ([] (UndoRedoButton& b) { b.enabled = false; }),
          { none, none, none, none, none } },
        // A right press opens the menu at once, wherever the release lands; never a click.
        { "Synth tab", counting<SynthTabButton>(), { click, right, none, none, right } },
        // Fire on a release inside: the right button has its own callback.
        { "Mic", counting<MicButton>(), { click, right, none, none, none } },
        { "Record", counting<RecordButton>(), { click, right, none, none, none } },
        { "Metronome", counting<MetronomeButton>(), { click, right, none, none, none } },
        // Fire on a release inside, with any button.
        { "Play", counting<PlayButton>(), { click, click, none, none, none } },
        { "Sound", counting<SoundButton>(), { click, click, none, none, none } },
    };

    for (const auto& c : cases)
        for (int g = 0; g < numGestures; ++g)
            EXPECT_EQ (perform (c.make, (Gesture) g), c.expected[g]) << c.name << ", gesture " << g;
}

TEST (ToolbarButtons, WidgetsNeverTakeTheKeyboardFocusAndShowAPointingHand)
{
    FileButton file;
    PlayButton play;

    // The casts give the braced list a single element type, which the loop needs.
    for (juce::Component* widget : { (juce::Component*) &file, (juce::Component*) &play })
    {
        EXPECT_FALSE (widget->getWantsKeyboardFocus());
        EXPECT_EQ (widget->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }
}

namespace
{
// Drawn at scale 1, so a pixel's position in the image equals its position in the widget.
juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** The length of the longest run of strongly red pixels along a row. */
int redRun (const juce::Image& image, int y)
{
    int best = 0, run = 0;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto c = image.getPixelAt (x, y);
        // getPixelAt gives the colour without its alpha multiplied in, so even a faint red has a
        // high red value; the alpha test keeps such pixels out. Any other pixel resets the run to
        // 0.
        run = c.getRed() > 200 && c.getGreen() < 120 && c.getAlpha() > 128 ? run + 1 : 0;
        best = std::max (best, run);
    }

    return best;
}
} // namespace

TEST (ToolbarButtons, FollowModesOneToThreeLookAlikeAndOnlyOffIsUnlit)
{
    FollowButton follow;
    follow.setSize (34, 28);
    follow.mode = 1;
    const auto one = snapshotOf (follow);

    for (const int mode : { 2, 3 })
    {
        follow.mode = mode;
        EXPECT_TRUE (nvtest::sameImages (snapshotOf (follow), one)) << mode;
    }

    // Without this check the comparisons above would also pass for a button that ignores its mode.
    follow.mode = 0;
    EXPECT_FALSE (nvtest::sameImages (snapshotOf (follow), one));
}

TEST (ToolbarButtons, TheRecordDotIs14PixelsAtScale1And28AtScale2)
{
    struct Case
    {
        int scalePercent, size, diameter;
    };

    // The third case is a button too small for the full dot: at 20 pixels it gets 10, not 14.
    for (const auto& c : { Case { 100, 30, 14 }, Case { 200, 60, 28 }, Case { 100, 20, 10 } })
    {
        // Comes before the button, so that the scale is already set when the button is made and
        // measured.
        nvtest::ScopedEditorSettings settings (c.scalePercent);
        RecordButton record;
        record.setSize (c.size, c.size);
        record.armed = true;
        EXPECT_FLOAT_EQ (record.getDotDiameter(), (float) c.diameter);

        const auto image = snapshotOf (record);
        // With an even size the centre lies between two rows, and this is the one just above it.
        // For a 14 pixel dot the chord there is about 13.9 long; the tolerance covers the softened
        // ends.
        EXPECT_NEAR (redRun (image, c.size / 2 - 1), c.diameter, 1) << c.scalePercent << " % in " << c.size;
    }
}

TEST (ToolbarButtons, ARecordButtonPulsingWhileDisarmedDrawsTheHaloAndTheGreyRing)
{
    nvtest::ScopedEditorSettings settings (100);
    RecordButton record;
    record.setSize (30, 30);
    record.recordingNow = true;
    record.pulsePhase = juce::MathConstants<float>::halfPi; // m = 1: the widest, strongest halo
    const auto image = snapshotOf (record);

    // The ring's grey at its edge (radius 7), the halo beyond it (up to radius 12) in faint red.
    const auto ring = image.getPixelAt (15 + 7, 14);
    // A grey has about as much blue as red. A red such as EF4444 would fail, with blue 68 against
    // 119, half of its red.
    EXPECT_GT (ring.getBlue(), ring.getRed() / 2) << "grey, not red";
    // Radius 10 lies between the ring and the halo's outer limit, so only the halo can colour this
    // pixel.
    const auto halo = image.getPixelAt (15 + 10, 14);
    EXPECT_GT (halo.getAlpha(), 60);
    EXPECT_GT (halo.getRed(), halo.getBlue());
}

TEST (ToolbarButtons, TheMicrophoneFollowsTheHoverAndItsStates)
{
    MicButton mic;
    mic.setSize (30, 30);
    const auto idle = juce::Colour (0xFF94A3B8);
    EXPECT_EQ (mic.getIconColour(), idle);

    mic.mouseEnter (ToolbarMouse::event (mic, { 5, 5 }, {}));
    EXPECT_EQ (mic.getIconColour(), juce::Colours::white.withAlpha (0.9f));
    mic.mouseExit (ToolbarMouse::event (mic, { 50, 5 }, {}));
    EXPECT_EQ (mic.getIconColour(), idle);

    mic.active = true;
    EXPECT_EQ (mic.getIconColour(), juce::Colour (0xFF22C55E));
    // active is still true here, so this also shows that armed takes precedence over it.
    mic.armed = true;
    EXPECT_EQ (mic.getIconColour(), juce::Colour (0xFFEF4444));
}

TEST (ToolbarButtons, AnEmptySynthTabLabelStillShowsTheTriangle)
{
    SynthTabButton tab;
    tab.setLabelText ({});
    // The two separating spaces stay even when there is no label before them.
    EXPECT_EQ (tab.getShownText(), "  " + juce::String::charToString ((juce::juce_wchar) 0x25BE));
    tab.setLabelText ("SYNTH");
    EXPECT_TRUE (tab.getShownText().startsWith ("SYNTH  "));
}

TEST (ToolbarButtons, TheSoundWavesLightAboveOnePeakAndGoOutAtAnother)
{
    struct Case
    {
        bool was;
        float peak;
        bool sounding;
    };

    // The result depends on the previous state: 0.001 keeps lit waves lit but does not light dark
    // ones. Lighting needs a peak above 0.004, and at 0.0008 the waves are out. The gap keeps a
    // level hovering near one threshold from making the icon flicker.
    for (const auto& c : { Case { false, 0.004f, false }, Case { false, 0.0041f, true }, Case { true, 0.001f, true },
                           Case { true, 0.0008f, false }, Case { false, 0.001f, false } })
        EXPECT_EQ (SoundButton::nextSounding (c.was, c.peak), c.sounding) << c.was << " " << c.peak;
}

TEST (ToolbarButtons, ThePanelLookCutsTheTopRightAndBottomLeftCorners)
{
    FileButton file;
    file.setSize (60, 28);
    const auto image = snapshotOf (file);

    // Both cut corners are probed one pixel in from the edges of the 60 x 28 button. The limit of
    // 40 leaves room for a softened edge.
    EXPECT_LT (image.getPixelAt (58, 1).getAlpha(), 40) << "cut top right";
    EXPECT_LT (image.getPixelAt (1, 26).getAlpha(), 40) << "cut bottom left";
    EXPECT_GT (image.getPixelAt (3, 3).getAlpha(), 200) << "rounded top left, barely";
    EXPECT_GT (image.getPixelAt (10, 14).getAlpha(), 200);
}
