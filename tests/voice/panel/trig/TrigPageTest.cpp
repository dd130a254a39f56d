#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"

#include <cmath>

// The TRIG page on a real panel: the pad grid's tiles under the mouse, the take cells the painter
// leaves for the mouse, the MONITOR matrix's cases, and sheets of the page for a person to look at
// (trig-sheets/*.png in the test output): triggers off, a full kit, a pad with a sample.

namespace TrigPageTest
{
using Mods = juce::ModifierKeys;

struct PageRig : nvtest::VoicePanelRig
{
    PageRig()
    {
        build();
        panel->stopTimer();
        panel->selectTab (voicelayout::kTrig);
        panel->triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    }

    void press (juce::Point<int> at, Mods mods = Mods::leftButtonModifier)
    {
        const auto p = at.toFloat();
        panel->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                            juce::MouseInputSource::defaultTiltY, panel.get(), panel.get(), juce::Time(), p,
                                            juce::Time(), 1, false));
    }

    void pressTile (int index) { press (panel->trigPage.triggerTiles[(size_t) index].getCentre()); }

    /** Pads up to count, through the "+ TRIGGER" button. */
    void addPads (int count)
    {
        while ((int) panel->triggerPads.size() < count)
            panel->addTriggerButton.onClick();
    }

    /** Twelve takes for a pad: a band shape leaning on band `centre`, varied a little per take. */
    static void teach (TriggerPad& pad, int centre, int takes = TriggerPad::kMaxTakes)
    {
        pad.takeCount = takes;
        pad.tmplN = takes;

        for (int t = 0; t < takes; ++t)
        {
            for (int d = 0; d < TriggerPad::kFeatures; ++d)
                pad.bank[(size_t) t][(size_t) d] = std::exp (-0.3f * (float) std::abs (d - centre)) + 0.02f * (float) ((t * 7 + d) % 5);

            pad.takeDb[(size_t) t] = -20.0f + (float) t;
            pad.takeDbE[(size_t) t] = -24.0f + (float) t;
            pad.takeBr[(size_t) t] = 0.3f + 0.02f * (float) t;
        }
    }

    static void giveSample (TriggerPad& pad)
    {
        pad.sampleLoaded = true;

        for (int i = 0; i < TriggerPad::kOverviewSlices; ++i)
            pad.sampleOverview[(size_t) i] = std::exp (-0.08f * (float) i) * (0.6f + 0.4f * std::sin ((float) i * 0.9f));
    }

    juce::Image sheet (const juce::String& name)
    {
        panel->resized();
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
            panel->paintEntireComponent (g, true);
        }

        const auto folder = nvtest::testOutputFolder().getChildFile ("trig-sheets");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();

        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream (image, *stream);

        return image;
    }
};

TEST (TrigPage, TilesAddPadsARejectPadOnceAndSelectPads)
{
    PageRig r;
    auto& panel = *r.panel;

    // Tile 1 adds; with two pads tile 2 adds and tile 3 offers the reject pad.
    r.pressTile (1);
    ASSERT_EQ (panel.triggerPads.size(), 2u);
    EXPECT_EQ (panel.triggerPads[1].name, "Trigger 2");

    r.pressTile (3);
    ASSERT_EQ (panel.triggerPads.size(), 3u);
    const auto& reject = panel.triggerPads[2];
    EXPECT_EQ (reject.name, "Reject");
    EXPECT_EQ (reject.type, TriggerPad::reject);
    EXPECT_FALSE (reject.velocityFromHit);
    EXPECT_EQ (panel.selectedPadIndex, 2);
    EXPECT_EQ (r.banner(), "Reject pad added | Teach it 12 takes of your NOISES - typing, breathing, clicks. When it "
                           "matches one live, the system stays silent.");

    // With a Reject pad the tile after the add tile offers nothing.
    r.pressTile (4);
    EXPECT_EQ (panel.triggerPads.size(), 3u);

    // A pad's tile selects it and the editor follows.
    r.pressTile (0);
    EXPECT_EQ (panel.selectedPadIndex, 0);
    EXPECT_EQ (panel.padNameEditor.getText(), "Kick");

    // While a guided take records the tiles do nothing.
    panel.capturing = true;
    r.pressTile (3);
    EXPECT_EQ (panel.triggerPads.size(), 3u);
    panel.capturing = false;
}

TEST (TrigPage, EightPadsLeaveNoAddOrRejectTileAndSevenNoRejectTile)
{
    PageRig r;
    auto& panel = *r.panel;
    r.addPads (7);
    panel.resized();

    // Seven pads: tile 7 adds; no place is left for a reject tile.
    r.pressTile (7);
    ASSERT_EQ (panel.triggerPads.size(), 8u);
    EXPECT_EQ (panel.triggerPads[7].type, TriggerPad::autoType);

    panel.resized();

    for (int i = 0; i < voicelayout::kMaxTriggerTiles; ++i)
    {
        r.pressTile (i);
        EXPECT_EQ (panel.triggerPads.size(), 8u);
        EXPECT_EQ (panel.selectedPadIndex, i);
    }
}

TEST (TrigPage, TakeCellsArePaintedForTheMouseOnlyWhileShown)
{
    PageRig r;
    auto& panel = *r.panel;
    PageRig::teach (panel.triggerPads[0], 3, 5);
    r.sheet ("scratch");

    for (const auto& cell : panel.takeCellBounds)
    {
        EXPECT_FALSE (cell.isEmpty());
        EXPECT_TRUE (panel.trigPage.triggerTakesArea.expanded (1).contains (cell));
    }

    EXPECT_LT (panel.takeCellBounds[0].getX(), panel.takeCellBounds[11].getX());

    panel.triggersActiveToggle.setToggleState (false, juce::sendNotificationSync);
    r.sheet ("scratch");

    for (const auto& cell : panel.takeCellBounds)
        EXPECT_TRUE (cell.isEmpty());

    nvtest::testOutputFolder().getChildFile ("trig-sheets/scratch.png").deleteFile();
}

TEST (TrigPage, MonitorMatrixHearsOnlyWhatIsLiveAndNeverWhileTheKeyIsHeard)
{
    PageRig r;
    auto& panel = *r.panel;
    auto& state = r.editor.voicePanel;
    auto& engine = r.editor.processor.voiceEngine;

    const struct
    {
        bool livePreview, recordOnPlay, keyListening, monTrigs;
        bool notesMuted, expressionMuted, triggersMuted;
    } cases[] {
        // Live preview on: everything the MONITOR row has on is heard.
        { true, false, false, true, false, false, false },
        // Live preview off: notes and expression silent; trigger hits only while takes record on
        // Play and the MONITOR row hears them.
        { false, false, false, true, true, true, true },
        { false, true, false, true, true, true, false },
        { false, true, false, false, true, true, true },
        // Key detection listening: notes and expression silent whatever the row says.
        { true, false, true, true, true, true, false },
        { true, true, true, false, true, true, true },
    };

    for (const auto& c : cases)
    {
        r.editor.voiceInputEnabled = c.livePreview;
        state.recordTakesOnPlay = c.recordOnPlay;
        panel.keyListening = c.keyListening;
        state.monNotes = state.monExpr = true;
        state.monTrigs = c.monTrigs;
        panel.applyMonitorMatrix();

        SCOPED_TRACE (juce::String ("preview ") + (c.livePreview ? "on" : "off") + ", record on play "
                      + (c.recordOnPlay ? "on" : "off") + ", key " + (c.keyListening ? "listening" : "idle")
                      + ", monTrigs " + (c.monTrigs ? "on" : "off"));
        EXPECT_EQ (engine.muteNotes.load(), c.notesMuted);
        EXPECT_EQ (engine.muteExpression.load(), c.expressionMuted);
        EXPECT_EQ (engine.muteTriggers.load(), c.triggersMuted);
        EXPECT_EQ (panel.monitorToggles[2].getToggleState(), c.monTrigs);
    }

    r.editor.voiceInputEnabled = false;
    panel.keyListening = false;
}

TEST (TrigPageSheets, TriggersOffAFullKitAndAPadWithASample)
{
    PageRig r;
    auto& panel = *r.panel;

    // Off: only the notice, in the page's content.
    panel.triggersActiveToggle.setToggleState (false, juce::sendNotificationSync);
    const auto off = r.sheet ("TrigOff");
    const auto notice = panel.trigPage.triggersOffArea;
    ASSERT_FALSE (notice.isEmpty());
    EXPECT_FALSE (nvtest::rowIsUniform (off, notice.getY() + panel.scaled (10) + panel.scaled (9), notice.getX(), notice.getRight()));

    // A full kit: eight taught pads, one of them a Reject pad, the third just fired, a take of the
    // selected pad sounding like the fourth pad.
    panel.triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    r.addPads (8);
    const char* names[] { "Kick", "Snare", "Hat", "Click", "Rim", "Tom", "Clap", "Noise" };

    for (int i = 0; i < 8; ++i)
    {
        auto& pad = panel.triggerPads[(size_t) i];
        pad.name = names[i];
        pad.midiNote = 36 + i;
        PageRig::teach (pad, 2 + 4 * i, i == 5 ? 7 : TriggerPad::kMaxTakes);
    }

    panel.triggerPads[7].type = TriggerPad::reject;
    panel.triggerPads[1].bank[4] = panel.triggerPads[3].bank[2];
    panel.selectedPadIndex = 1;
    panel.hitFlashPad = 2;
    panel.hitFlashTicks = 4;
    panel.lastHitReadout = "FIRED   score 0.91 / bar 0.70   -18 dB (floor -62)   clar 0.21   br 0.44 bal 0.31   Hat";
    panel.refreshTriggerPads();
    const auto full = r.sheet ("TrigFullKit");

    // No add tile with eight pads: the last tile is pad 7's card, not the add tile's dark fill.
    const auto last = panel.trigPage.triggerTiles[7];
    ASSERT_FALSE (last.isEmpty());
    EXPECT_NE (full.getPixelAt (last.getX() + 3, last.getCentreY()), juce::Colour (0xff10141b));

    // A pad with a sample: its overview drawn across the card, the strip of a fresh pad.
    PageRig fresh;
    fresh.addPads (2);
    PageRig::giveSample (fresh.panel->triggerPads[0]);
    fresh.panel->selectedPadIndex = 0;
    fresh.panel->refreshTriggerPads();
    const auto sampled = fresh.sheet ("TrigPadWithSample");
    const auto card = fresh.panel->trigPage.triggerTiles[0];
    const auto plain = fresh.panel->trigPage.triggerTiles[1];
    const int barY = card.getBottom() - fresh.panel->scaled (11);
    EXPECT_FALSE (nvtest::rowIsUniform (sampled, barY, card.getX() + fresh.panel->scaled (8), card.getRight() - fresh.panel->scaled (8)));
    EXPECT_TRUE (nvtest::rowIsUniform (sampled, plain.getY() + barY - card.getY(), plain.getX() + fresh.panel->scaled (8),
                                       plain.getRight() - fresh.panel->scaled (8)));
}
} // namespace TrigPageTest
