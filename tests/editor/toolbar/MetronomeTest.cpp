/*
 * Checks the metronome's volume and sound popup on its own, the border of its call-out, and the
 * toolbar button inside a whole editor. The popup turns the x of a press or drag into a volume
 * from 0 to 2, and its two segments choose sound 0 or 1. Both choices leave through callbacks,
 * which the Popup fixture records and which the editor's own popup uses to write metroVol and
 * metroSound in the processor. Tests that lay out or paint the popup alone fix the UI scale with
 * ScopedEditorSettings first.
 */
#include "editor/EditorTestRig.h"
#include "editor/toolbar/GlassCallOutLookAndFeel.h"
#include "editor/toolbar/MetronomeVolumePopup.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using nvtest::ToolbarMouse;

// The scale given here only sets the size. ScopedEditorSettings has to hold the same scale
// beforehand, as in the layout test, or size and layout would disagree.
struct Popup
{
    explicit Popup (float scale = 1.0f)
    {
        const auto size = MetronomeVolumePopup::sizeFor (scale);
        popup.setSize (size.x, size.y);
        popup.onVolumeChange = [this] (float v) { volumes.push_back (v); };
        popup.onSoundChange = [this] (int s) { sounds.push_back (s); };
    }

    void press (float x, float y, int clicks = 1)
    {
        popup.mouseDown (ToolbarMouse::event (popup, { x, y }, ToolbarMouse::left(), clicks));
    }

    MetronomeVolumePopup popup;
    std::vector<float> volumes;
    std::vector<int> sounds;
};
} // namespace

TEST (MetronomeVolumePopup, ReadsOutMutedThenWholePercent)
{
    struct Case
    {
        float volume;
        const char* text;
    };

    // 0.005 still counts as muted, while 0.006 is 0.6% and rounds up, so the readout goes from
    // MUTED straight to 1%.
    for (const auto& c : { Case { 0.004f, "MUTED" }, Case { 0.005f, "MUTED" }, Case { 0.006f, "1%" }, Case { 1.0f, "100%" },
                           Case { 2.0f, "200%" } })
        EXPECT_EQ (MetronomeVolumePopup::readoutText (c.volume), juce::String (c.text)) << c.volume;
}

TEST (MetronomeVolumePopup, IsLaidOutAtTheUiScale)
{
    for (const float s : { 1.0f, 1.5f, 2.0f })
    {
        nvtest::ScopedEditorSettings settings ((int) (s * 100.0f));
        Popup p (s);
        EXPECT_EQ (p.popup.getWidth(), (int) (200.0f * s));
        EXPECT_EQ (p.popup.getHeight(), (int) (76.0f * s));

        const auto track = p.popup.getTrackBounds();
        // The track spans y 42 to 48 at scale 1, which is 63 to 72 at 1.5. The half-pixel
        // tolerance leaves room for rounding.
        EXPECT_NEAR (track.getY(), 42.0f * s, 0.5f);
        EXPECT_NEAR (track.getBottom(), 48.0f * s, 0.5f);
        EXPECT_FLOAT_EQ (track.getX(), 2.0f * s);

        const auto layout = MetronomeVolumePopup::computeLayout ((float) p.popup.getWidth(), (float) p.popup.getHeight(), s);
        // At scale 1.5 the segment starts at 15 x 1.5 = 22.5 and is 14 x 1.5 = 21 high.
        EXPECT_NEAR (layout.clickSegment.getY(), 15.0f * s, 0.01f) << "2 s margin, 11 s title, 2 s inset";
        EXPECT_NEAR (layout.clickSegment.getHeight(), 14.0f * s, 0.01f);
        EXPECT_LT (layout.clickSegment.getRight(), layout.toneSegment.getX());
    }
}

TEST (MetronomeVolumePopup, PressesSetTheVolumeOrTheSoundAndADoubleClickGives100Percent)
{
    nvtest::ScopedEditorSettings settings (100);
    Popup p;
    p.popup.resized();
    const float w = (float) p.popup.getWidth();

    // The title row and the hint row set the volume from x.
    p.press (0.0f, 5.0f);
    // x 0 lies left of the track, which starts at 2, so the volume is held at 0 instead of going
    // negative.
    EXPECT_EQ (p.popup.volume, 0.0f);
    EXPECT_EQ (MetronomeVolumePopup::readoutText (p.popup.volume), "MUTED");
    p.press (w - 1.0f, 70.0f);
    EXPECT_EQ (p.popup.volume, 2.0f);
    EXPECT_EQ (MetronomeVolumePopup::readoutText (p.popup.volume), "200%");

    // The selected segment calls nothing; the other one switches.
    const auto click = p.popup.segmentBounds[0].getCentre(), tone = p.popup.segmentBounds[1].getCentre();
    // Sound 0 is selected from the start, so the click segment is the active one here.
    p.press (click.x, click.y);
    EXPECT_TRUE (p.sounds.empty());
    p.press (tone.x, tone.y);
    EXPECT_EQ (p.sounds, (std::vector<int> { 1 }));
    EXPECT_EQ (p.popup.sound, 1);

    // A drag that starts on a segment moves the volume.
    p.popup.mouseDrag (ToolbarMouse::event (p.popup, { w / 2.0f, tone.y }, ToolbarMouse::left()));
    // Half the width is the middle of the track and so half of the range 0 to 2. The press before
    // it was on the tone segment, yet the drag still sets the volume.
    EXPECT_NEAR (p.popup.volume, 1.0f, 0.01f);

    // x 3 by itself would give a volume near 0, so the 1 shows that a double click ignores its
    // position.
    p.popup.mouseDoubleClick (ToolbarMouse::event (p.popup, { 3.0f, 3.0f }, ToolbarMouse::left(), 2));
    EXPECT_EQ (p.popup.volume, 1.0f);
    EXPECT_EQ (p.volumes.back(), 1.0f);

    // setVolume itself stops at 0, so a caller that passes a negative value cannot store it.
    p.popup.setVolume (-3.0f);
    EXPECT_EQ (p.popup.volume, 0.0f);
}

TEST (MetronomeVolumePopup, PaintsTheThumbOnTheTickAt100Percent)
{
    nvtest::ScopedEditorSettings settings (100);
    Popup p;
    p.popup.volume = 1.0f;
    const auto image = nvtest::saveComponentSnapshot (p.popup, "metronome-popup-100");
    const auto track = p.popup.getTrackBounds();

    // The thumb (white, 4 wide) sits on the middle of the track.
    const auto thumb = image.getPixelAt ((int) track.getCentreX(), (int) track.getY() - 2);
    // The pixel lies two above the track, so it belongs to the thumb, which is taller, and not to
    // the track.
    EXPECT_GT (thumb.getBrightness(), 0.9f);
    EXPECT_GT (thumb.getAlpha(), 200);
}

TEST (GlassCallOutLookAndFeel, ItsBorderIsNinePixelsAtTheUiScale)
{
    GlassCallOutLookAndFeel lnf;
    juce::Component parent;
    parent.setSize (300, 300);
    // The call-out box only refers to its content, so the label is declared outside the loop and
    // outlives each box.
    juce::Label content;
    content.setSize (10, 10);

    for (const int percent : { 100, 150, 200 })
    {
        nvtest::ScopedEditorSettings settings (percent);
        juce::CallOutBox box (content, { 100, 100, 10, 10 }, &parent);
        // The cast drops the fraction: at 150 % the border is 9 x 1.5 = 13.5, so 13.
        EXPECT_EQ (lnf.getCallOutBoxBorderSize (box), (int) (9.0f * percent / 100.0f));
    }
}

TEST (MetronomeButtonInEditor, ARightClickOpensThePopupReadFromTheProcessor)
{
    nvtest::EditorTestRig rig;
    auto& editor = rig.open();
    // Above the popup's top of 2, so opening it would change the processor if the limited value
    // were sent back.
    rig.processor.metroVol = 3.0f;
    rig.processor.metroSound = 1;

    auto popup = editor.makeMetronomePopup();
    EXPECT_EQ (popup->volume, 2.0f) << "shown at 200 %";
    EXPECT_EQ (popup->sound, 1);
    EXPECT_EQ (rig.processor.metroVol.load(), 3.0f) << "kept until the user moves the volume";

    popup->setVolumeFromX (popup->getTrackBounds().getCentreX());
    EXPECT_NEAR (rig.processor.metroVol.load(), 1.0f, 0.01f);
    popup->mouseDown (ToolbarMouse::event (*popup, popup->segmentBounds[0].getCentre(), ToolbarMouse::left()));
    EXPECT_EQ (rig.processor.metroSound.load(), 0);

    // The button: a right release inside opens the popup in a glass call-out on the editor.
    ToolbarMouse::click (editor.metronomeButton, ToolbarMouse::centre (editor.metronomeButton), ToolbarMouse::right());
    auto* box = editor.metronomeCallOut.getComponent();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &editor);
    EXPECT_EQ (&box->getLookAndFeel(), editor.callOutLookAndFeel.get());
    // dismiss() only posts a message. The box goes away when the queue is run, so the pointer is
    // checked after dispatching.
    box->dismiss();
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (editor.metronomeCallOut.getComponent(), nullptr);

    // A right release outside opens nothing.
    ToolbarMouse::press (editor.metronomeButton, { 2, 2 }, ToolbarMouse::right());
    // The press was inside the button, so the place of the release alone decides that no popup
    // opens.
    ToolbarMouse::release (editor.metronomeButton, ToolbarMouse::outside (editor.metronomeButton), ToolbarMouse::right());
    EXPECT_EQ (editor.metronomeCallOut.getComponent(), nullptr);

    // A left click toggles the metronome.
    ToolbarMouse::click (editor.metronomeButton, ToolbarMouse::centre (editor.metronomeButton));
    // The processor's flag and the button's own state must change together, or the toolbar would
    // show the wrong state.
    EXPECT_TRUE (rig.processor.metronome.metronomeOn.load());
    EXPECT_TRUE (editor.metronomeButton.on);
}
