/*
 * Shows the options, progress and result cards inside a parent component, takes snapshots and
 * compares single pixels, bounds and texts with the expected ones. The options card is opened by
 * the flow itself, while the progress and result cards are built directly from values chosen here.
 * The result panel is also driven through its pointer methods, with its file actions replaced by
 * lists and a counter, so no system window opens. Sizes have to be set before a snapshot is taken,
 * because the probes rely on the finished layout.
 */
#include "editor/audioexport/AudioExportTestRig.h"
#include "editor/audioexport/ExportAudioOptionsPanel.h"
#include "editor/audioexport/RenderProgressView.h"
#include "editor/audioexport/RenderResultPanel.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

// The three cards of the audio export painted for review (build/test-output), with their pixels
// probed where the layout puts its colours.

using namespace nvtest;

namespace
{
// JUCE returns transparent black for a point outside the image, so a wrong coordinate shows up as
// a failed check and not as a crash.
juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// Compares each colour channel on its own and ignores alpha. With the default tolerance an
// expected 0x22 accepts 0x1C to 0x28. The channels are bytes but are promoted to int before the
// subtraction, so a negative difference does not wrap.
bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST (RenderCards, TheOptionsCardOverTheEditor)
{
    AudioExportRig rig;
    rig.owner.parent.setSize (700, 480);
    rig.owner.songEndBeat = 32.0;
    rig.flow->showExportAudioDialog();
    auto& card = *rig.flow->exportOptionsModal;

    const auto image = saveComponentSnapshot (rig.owner.parent, "audio-export-options-card");

    // The dimmed backdrop, the card's outline and the confirm button's accent.
    const auto cardBounds = card.getCardBounds().toNearestInt();
    EXPECT_TRUE (near (pixelAt (image, 5, 5), juce::Colour (0xff111827).overlaidWith (juce::Colour (0xB8060A12)), 3));
    // Card coordinates are used as image coordinates, which holds only while the modal sits at the
    // parent's origin. The probe is 40 pixels in from the corner to miss any rounding, and the
    // wide tolerance allows for an outline blended with its surroundings.
    EXPECT_TRUE (near (pixelAt (image, cardBounds.getX() + 40, cardBounds.getY()), juce::Colour (0xFF334155), 30));
    const auto confirm = card.getConfirmArea().toNearestInt().getCentre();
    // Eight pixels below the centre is still inside the 30-pixel button but clear of the middle of
    // its caption.
    EXPECT_GT (pixelAt (image, confirm.x, confirm.y + 8).getBrightness(), 0.2f);

    // The current format button wears the selection colour over the card.
    auto* panel = dynamic_cast<ExportAudioOptionsPanel*> (card.getContent());
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isShownAsCurrent (ExportAudioOptionsPanel::wav));
    // Button bounds are relative to the panel, so the panel's position is added to reach the
    // modal's coordinates.
    const auto wav = panel->getOptionButton (ExportAudioOptionsPanel::wav).getBounds() + panel->getPosition();
    const auto flac = panel->getOptionButton (ExportAudioOptionsPanel::flac).getBounds() + panel->getPosition();
    // Only the two buttons are compared with each other, so the test does not depend on the exact
    // accent colour. Eight pixels from the left edge keeps the probe off the caption.
    EXPECT_GT (pixelAt (image, wav.getX() + 8, wav.getCentreY()).getGreen(), pixelAt (image, flac.getX() + 8, flac.getCentreY()).getGreen());
    EXPECT_EQ (panel->getSummaryText(), "32 beats  |  0:18  |  ~4.94385 MB");
}

TEST (RenderCards, TheProgressCardShowsThePercentageAndTheBar)
{
    AudioExportRig rig;
    rig.owner.parent.setSize (600, 300);
    // The view keeps reading this value, as the loop below shows, so it is declared before the
    // card and outlives it.
    std::atomic<float> progress { 0.42f };
    HouseModal card ("Exporting Audio", std::make_unique<RenderProgressView> (progress), {}, "Cancel");
    card.setBounds (rig.owner.parent.getLocalBounds());
    rig.owner.parent.addAndMakeVisible (card);

    auto* view = dynamic_cast<RenderProgressView*> (card.getContent());
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getStatusText(), "Rendering offline - 42%");
    EXPECT_EQ (view->getBounds().getWidth(), 360);
    EXPECT_EQ (view->getBounds().getHeight(), 62);

    const auto image = saveComponentSnapshot (rig.owner.parent, "audio-export-progress-card");
    // With a 10-pixel margin on each side the 360-pixel view leaves a track of 340, and 42 % of
    // that is about 143. The probes at 100 and 300 lie on either side of this edge.
    const auto origin = view->getBounds().getPosition();

    // Green up to 42 % of the track, the dark track after it.
    EXPECT_TRUE (near (pixelAt (image, origin.x + 10 + 100, origin.y + 30), juce::Colour (0xFF22C55E)));
    EXPECT_TRUE (near (pixelAt (image, origin.x + 10 + 300, origin.y + 30), juce::Colour (0xFF0B1322)));

    // Values outside 0 to 1 are clamped, and the percentage is rounded, not cut off: 0.995 already
    // shows 100.
    for (const auto& [value, text] : { std::pair<float, const char*> { -0.5f, "Rendering offline - 0%" },
                                       std::pair<float, const char*> { 1.7f, "Rendering offline - 100%" },
                                       std::pair<float, const char*> { 0.995f, "Rendering offline - 100%" } })
    {
        progress = value;
        EXPECT_EQ (view->getStatusText(), juce::String (text));
    }

    // The parent does not own the card, which lives in this function, so it is detached before it
    // goes out of scope.
    rig.owner.parent.removeChildComponent (&card);
}

TEST (RenderCards, TheResultPanelOffersTheFileToDragSaveAndShow)
{
    AudioExportRig rig;
    const auto file = rig.tmp.folder().getChildFile ("Norvalento_render_20250131_174502_3fa91c0e.wav");
    // The file has to exist on disk, because the panel refuses to drag a missing one.
    file.replaceWithText ("audio");
    RenderResultPanel panel (file, "18.0s", "4.9 MB", "24-bit 48kHz WAV", "212 MIDI events   peak -6.0 dBFS");

    std::vector<juce::File> revealed, dragged;
    int saves = 0;
    panel.revealFile = [&] (const juce::File& f) { revealed.push_back (f); };
    panel.dragFileOut = [&] (const juce::File& f) { dragged.push_back (f); };
    panel.onSaveAs = [&] { ++saves; };

    EXPECT_EQ (panel.getBounds().getWidth(), 380);
    EXPECT_EQ (panel.getBounds().getHeight(), 206);
    EXPECT_EQ (panel.getDragCardBounds(), juce::Rectangle<int> (12, 38, 356, 70));
    EXPECT_EQ (panel.getSaveAsButton().getBounds(), juce::Rectangle<int> (14, 174, 172, 24));
    EXPECT_EQ (panel.getShowInFolderButton().getBounds(), juce::Rectangle<int> (194, 174, 172, 24));

    // Reviewed over a dark window, as the alert window shows it.
    EditorBackdrop window;
    window.setSize (panel.getWidth(), panel.getHeight());
    window.addAndMakeVisible (panel);

    const auto idle = saveComponentSnapshot (window, "audio-export-result-panel");
    EXPECT_TRUE (near (pixelAt (idle, 100, 10), juce::Colour (0xFF111827)));
    // The point (100, 60) lies in the drag card, which covers y from 38 to 108; the probe at y =
    // 10 lies above it.
    EXPECT_TRUE (near (pixelAt (idle, 100, 60), juce::Colour (0xFF07070C)));

    panel.pointerMoved ({ 100, 60 });
    EXPECT_TRUE (panel.isHovered());
    const auto hovered = saveComponentSnapshot (window, "audio-export-result-panel-hovered");
    EXPECT_TRUE (near (pixelAt (hovered, 100, 60), juce::Colour (0xFF0C2018)));
    panel.pointerMoved ({ 100, 120 });   // the card's lower strip does not start drags
    EXPECT_FALSE (panel.isHovered());

    // A drag must start in the card and travel more than 4 pixels; one drag per press.
    panel.pointerDragged ({ 100, 60 }, { 103, 62 });
    EXPECT_TRUE (dragged.empty());
    // The press at y = 115 is below the card's end at 108, so even 40 pixels of travel start
    // nothing.
    panel.pointerDragged ({ 100, 115 }, { 140, 115 });
    EXPECT_TRUE (dragged.empty());
    // The move above travelled about 3.6 pixels, this one 5, so it starts the drag. The next call
    // belongs to the same press and adds none; pointerReleased makes the panel ready for another.
    panel.pointerDragged ({ 100, 60 }, { 105, 60 });
    panel.pointerDragged ({ 100, 60 }, { 150, 60 });
    EXPECT_EQ (dragged, std::vector<juce::File> { file });
    panel.pointerReleased();
    panel.pointerDragged ({ 100, 60 }, { 100, 80 });
    EXPECT_EQ (dragged.size(), 2u);
    panel.pointerReleased();

    // A file that is gone is not dragged.
    file.deleteFile();
    panel.pointerDragged ({ 100, 60 }, { 100, 80 });
    EXPECT_EQ (dragged.size(), 2u);

    // The file is already deleted here: showing the folder still passes it on, unlike the drag.
    panel.getShowInFolderButton().onClick();
    panel.getSaveAsButton().onClick();
    EXPECT_EQ (revealed, std::vector<juce::File> { file });
    EXPECT_EQ (saves, 1);
}
