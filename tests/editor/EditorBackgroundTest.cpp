/*
 * These tests check the strip at the top of the editor: the status chip, badge and logo, the
 * cluster separators, the button order and who receives a click there. The free layout and colour
 * functions are checked with plain numbers. The rest open an editor through EditorTestRig, set its
 * state directly, and then paint a snapshot or run a tick before reading pixels, stored rectangles
 * or logged repaints. The skin lives in one shared ThemeStore, so a test that changes it does so
 * under a ScopedSkin.
 */
#include "editor/EditorTestRig.h"

#include "editor/EditorBackground.h"
#include "editor/MakerWebsite.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
using nvtest::EditorTestRig;

/** Puts the skin back when the test ends. */
struct ScopedSkin
{
    // The old index is stored before the body switches skins. Nested instances therefore unwind in
    // reverse order, each restoring what it found.
    explicit ScopedSkin (int index) : saved (ThemeStore::get().getSkinIndex()) { ThemeStore::get().setSkinIndex (index); }
    ~ScopedSkin() { ThemeStore::get().setSkinIndex (saved); }
    int saved;
};

// Returns the index of the first skin of the wanted lightness, or -1 if there is none. The store
// only answers for the current skin, so each candidate is switched in for one pass and switched
// out again, also on the early return.
int findSkin (bool light)
{
    auto& themes = ThemeStore::get();

    for (int i = 0; i < themes.getSkinCount(); ++i)
    {
        ScopedSkin skin (i);

        if (themes.isCurrentSkinLight() == light)
            return i;
    }

    return -1;
}

/** Whether a pixel of this colour (within the tolerance per channel) lies in the toolbar's left
    part. Small text reaches its colour only roughly: it is blended at its edges. */
bool toolbarShows (const juce::Image& image, juce::Colour colour, int toolbarHeight, int tolerance = 6)
{
    // With the default tolerance of 6, a red of 0xEF accepts 0xE9 to 0xF5. All three channels must
    // match in the same pixel; alpha is not compared.
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    for (int y = 0; y < toolbarHeight; ++y)
        for (int x = 0; x < image.getWidth() / 3; ++x)
            if (const auto p = image.getPixelAt (x, y);
                near (p.getRed(), colour.getRed()) && near (p.getGreen(), colour.getGreen()) && near (p.getBlue(), colour.getBlue()))
                return true;

    return false;
}
} // namespace

TEST (EditorBackground, ChipTellsWhoPlays)
{
    const juce::Colour dark (0xFF101820), light (0xFFF0F0F0), play (0xFF22C55E);

    struct Case
    {
        bool local, host;
        juce::Colour background;
        const char* text;
        juce::uint32 colour;
    };

    // The second row sets both flags and expects PLAYING, so the local transport wins over the
    // host. The last two rows differ only in background, which changes the grey of IDLE; the
    // accent passed in colours PLAYING alone.
    const Case cases[] = {
        { true, false, dark, "PLAYING", play.getARGB() },
        { true, true, dark, "PLAYING", play.getARGB() },
        { false, true, dark, "DAW", 0xFFEF4444 },
        { false, false, dark, "IDLE", 0xFFB0BEC5 },
        { false, false, light, "IDLE", 0xFF555555 },
    };

    for (const auto& c : cases)
    {
        const auto chip = editorStatusChip (c.local, c.host, c.background, play);
        EXPECT_EQ (chip.text, c.text);
        EXPECT_EQ (chip.colour.getARGB(), c.colour) << c.text;
    }

    EXPECT_STREQ (editorBadgeText (false), "PLUGIN");
    EXPECT_STREQ (editorBadgeText (true), "STANDALONE");

    // The chip needs 100 s + 8 pixels after its start.
    EXPECT_TRUE (editorStatusChipFits (0.0f, 220.0f, 1.0f)) << "no pill";
    // 328 - 220 leaves exactly the 108 pixels needed, so the limit itself still fits, while 327.9
    // falls short. At scale 1.5 the need is 158, and 377 - 220 leaves 157.
    EXPECT_TRUE (editorStatusChipFits (328.0f, 220.0f, 1.0f));
    EXPECT_FALSE (editorStatusChipFits (327.9f, 220.0f, 1.0f));
    EXPECT_FALSE (editorStatusChipFits (377.0f, 220.0f, 1.5f));
}

TEST (EditorBackground, ColoursFollowTheSkin)
{
    // 0x6E is 110, and 110 / 1.05 = 104.76, which truncates to 104 (0x68); rounding would give
    // 0x69.
    EXPECT_EQ (editorBackgroundColour (juce::Colour (0xFF6E6E6E)).getARGB(), 0xFF686868u) << "each channel / 1.05, truncated";
    EXPECT_EQ (editorLogoTextColour (juce::Colour (0xFFF0F0F0)), juce::Colour (0xFF000000));
    EXPECT_EQ (editorLogoTextColour (juce::Colour (0xFF101010)), juce::Colour (0xFFFFFFFF));
}

TEST (EditorBackground, LogoTakesClicksWhereItIsDrawn)
{
    // The rectangle is centred in a 48-pixel toolbar: 24 - 19.8 / 2 puts its top at 14.1, and 18 +
    // 107.6 puts its right edge near 125.6. The mouse positions below are chosen around these
    // edges.
    const auto hit = editorLogoHitRect (1.0f, 48);
    EXPECT_FLOAT_EQ (hit.getX(), 18.0f);
    EXPECT_FLOAT_EQ (hit.getHeight(), 19.8f);
    EXPECT_NEAR (hit.getWidth(), 107.6f, 0.05f);
    EXPECT_FLOAT_EQ (hit.getCentreY(), 24.0f);

    EditorTestRig rig;
    auto& editor = rig.open();
    editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_EQ (editor.logoHitRect, hit);

    // Hovering shows the pointing hand; a click opens the product's page.
    editor.mouseMove (nvtest::mouseAt (editor, { 20.0f, 20.0f }));
    EXPECT_TRUE (editor.logoHovered);
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // 126 is just past the right edge, so both the hover flag and the cursor must go back.
    editor.mouseMove (nvtest::mouseAt (editor, { 126.0f, 20.0f }));
    EXPECT_FALSE (editor.logoHovered);
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    editor.mouseDown (nvtest::mouseAt (editor, { 200.0f, 20.0f }));
    EXPECT_TRUE (rig.browser.opened.isEmpty());
    // The exact top-left corner counts as inside. The click at x = 200 before it must have opened
    // nothing, so the list holds this one page.
    editor.mouseDown (nvtest::mouseAt (editor, { 18.0f, 14.1f }));
    EXPECT_EQ (rig.browser.opened, juce::StringArray (kMakerWebsite.productPage));
}

TEST (EditorBackground, LogoIsMadeOnlyWhenTheSkinChanges)
{
    const int dark = findSkin (false), light = findSkin (true);
    // Stops the test before -1 could be used as a skin index.
    ASSERT_GE (dark, 0);
    ASSERT_GE (light, 0);
    ScopedSkin skin (dark);

    EditorTestRig rig;
    auto& editor = rig.open();
    // Builds are counted from here, so the checks don't depend on how many happened while the
    // editor opened.
    const int before = editor.logoBuildCount;
    editor.createComponentSnapshot (editor.getLocalBounds());
    editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_EQ (editor.logoBuildCount, before + 1);
    EXPECT_EQ (editor.logoTextColour, 0xFFFFFFFFu) << "white letters on a dark skin";

    // Switches the store directly; the ScopedSkin above still holds the index from before the test
    // and restores it at the end.
    ThemeStore::get().setSkinIndex (light);
    editor.createComponentSnapshot (editor.getLocalBounds());
    editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_EQ (editor.logoBuildCount, before + 2);
    EXPECT_EQ (editor.logoTextColour, 0xFF000000u) << "black letters on a light skin";
    EXPECT_EQ (editor.logoAccentColour, ThemeStore::get().getAccent().getARGB());
}

TEST (EditorBackground, ChipShowsTheTransportInItsColour)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& transport = rig.processor.transport;
    const int toolbar = 48;
    const auto playColour = ThemeStore::get().getCurrentSkin().playColor;

    transport.transportPlaying = true;
    EXPECT_TRUE (toolbarShows (nvtest::saveComponentSnapshot (editor, "editor-chip-playing"), playColour, toolbar));

    transport.transportPlaying = false;
    transport.hostPlaying = true;
    auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_TRUE (toolbarShows (image, juce::Colour (0xFFEF4444), toolbar));
    // The host's chip must not also show the play colour, which a chip left in its earlier state
    // would.
    EXPECT_FALSE (toolbarShows (image, playColour, toolbar));

    // A narrow window whose pill reaches into the chip's place shows none.
    transport.hostPlaying = true;
    editor.setSize (600, 400);
    ASSERT_FALSE (editorStatusChipFits ((float) editor.outputModePill.getX(), 225.0f, 1.0f));
    image = nvtest::saveComponentSnapshot (editor, "editor-narrow-no-chip");
    EXPECT_FALSE (toolbarShows (image, juce::Colour (0xFFEF4444), toolbar));
}

TEST (EditorBackground, ChipIsRepaintedWhenEitherTransportStartsOrStops)
{
    /** Stands in for the window's image cache: it is told every area of the editor to redraw. */
    struct RepaintRecorder : juce::CachedComponentImage
    {
        explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& log) : areas (log) {}
        void paint (juce::Graphics&) override {}
        // A full repaint carries no area, so it is logged as a square of 2^20 pixels, large enough
        // to contain the chip wherever it lies.
        bool invalidateAll() override { areas.push_back ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
        void releaseResources() override {}
        std::vector<juce::Rectangle<int>>& areas;
    };

    EditorTestRig rig;
    auto& editor = rig.open();
    auto& transport = rig.processor.transport;
    // A hidden JUCE component drops its repaint requests, so the recorder would hear nothing.
    editor.setVisible (true);
    editor.createComponentSnapshot (editor.getLocalBounds());
    // Rounded outwards, so a repaint must cover the chip's partly filled edge pixels too.
    const auto chip = editor.statusChipBounds.getSmallestIntegerContainer();
    ASSERT_FALSE (chip.isEmpty());

    std::vector<juce::Rectangle<int>> areas;
    editor.setCachedComponentImage (new RepaintRecorder (areas));
    // Asks whether one logged area covers the whole chip, then empties the log, so each answer
    // concerns only what happened since the previous call.
    const auto chipRepainted = [&] {
        const bool repainted = std::any_of (areas.begin(), areas.end(), [&] (auto a) { return a.contains (chip); });
        areas.clear();
        return repainted;
    };

    // Runs one tick and discards its log, so repaints left over from opening are not taken for a
    // transport change.
    rig.tick();
    chipRepainted();

    // Only the host's transport moves, as while a host plays with the roll idle.
    transport.hostPlaying = true;
    rig.tick();
    EXPECT_TRUE (chipRepainted()) << "the host started: DAW";
    rig.tick();
    EXPECT_FALSE (chipRepainted()) << "nothing changed";
    transport.hostPlaying = false;
    rig.tick();
    EXPECT_TRUE (chipRepainted()) << "the host stopped: IDLE";

    transport.transportPlaying = true;
    rig.tick();
    EXPECT_TRUE (chipRepainted()) << "our own transport: PLAYING";

    // The editor owns the recorder, which refers to the local vector. That vector is destroyed
    // before the rig, so the recorder has to go first or a late repaint would write to a dead log.
    editor.setCachedComponentImage (nullptr);
}

TEST (EditorBackground, ClusterSeparatorsNeedRoom)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    for (const float height : { 23.0f, 24.0f })
    {
        editor.transportClusterRect = { 10.0f, 5.0f, 140.0f, height };
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        editor.paintClusterSeparator (g, 38.0f);

        // Alpha is summed down the whole column, so a pixel split over two rows, about 127 and
        // 128, still comes to 255. The tolerance of 2 absorbs the rounding.
        int coverage = 0;
        for (int y = 0; y < 60; ++y)
            coverage += image.getPixelAt (38, y).getAlpha();

        // The body is one pixel smaller than the cluster: 22 high draws nothing, 23 one pixel's worth
        // (on half-pixel rows, shared by two).
        EXPECT_NEAR (coverage, height > 23.0f ? 255 : 0, 2) << height;
    }
}

TEST (EditorBackground, QuickStartPaneTakesTheEditorsClicks)
{
    EditorTestRig rig;
    rig.processor.useBuiltInSynth = false;
    rig.processor.useSamplerMode = false;
    auto& editor = rig.open();
    editor.showPage (1);
    // Without the pane showing, the click below would prove nothing.
    ASSERT_TRUE (editor.quickStartPane.quickStartShown);
    nvtest::saveComponentSnapshot (editor, "editor-quick-start-pane");

    // Even on the logo: the pane's handler closes it for a click outside the pane.
    editor.mouseDown (nvtest::mouseAt (editor, { 20.0f, 20.0f }));
    EXPECT_FALSE (editor.quickStartPane.quickStartShown);
    // (20, 20) lies inside the logo's rectangle, so an empty list shows that the pane took the
    // click before the logo could.
    EXPECT_TRUE (rig.browser.opened.isEmpty());
}

TEST (EditorBackground, PicturesAtOneAndOneAndAHalf)
{
    for (const auto wrapper : { EditorTestRig::Wrapper::plugin, EditorTestRig::Wrapper::standalone })
        for (const int scale : { 100, 150 })
        {
            // Each combination gets a fresh rig, so no state carries over between wrappers or
            // scales. The toolbar height searched below grows with the scale: 48 pixels at 100, 72
            // at 150.
            EditorTestRig rig (scale, wrapper);
            auto& editor = rig.open();
            rig.tick();
            const bool standalone = wrapper == EditorTestRig::Wrapper::standalone;
            const auto image = nvtest::saveComponentSnapshot (
                editor, juce::String ("editor-background-") + (standalone ? "standalone-" : "plugin-") + juce::String (scale));

            // The badge's small amber letters, left of the centre group.
            EXPECT_TRUE (toolbarShows (image, juce::Colour (0xFFFBBF24), (int) (48 * scale / 100), 60));

            // From the left: Undo, Redo, File, mixer, synth tab, Preferences, then fullscreen.
            std::vector<juce::Component*> order { &editor.undoButton, &editor.redoButton, &editor.fileButton,
                                                  &editor.mixerButton, &editor.synthTab, &editor.settingsButton };
            // The button takes part in the order only where it is shown; in a plugin its position
            // is left unchecked.
            if (standalone)
                order.push_back (&editor.fullscreenButton);

            // Neighbours are compared by their left edges, and a failure prints the index of the
            // right-hand one.
            for (size_t i = 1; i < order.size(); ++i)
                EXPECT_LT (order[i - 1]->getX(), order[i]->getX()) << i;

            EXPECT_EQ (editor.fullscreenButton.isVisible(), standalone);
        }
}
