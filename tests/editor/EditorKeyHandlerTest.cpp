/*
 * Checks, one key press at a time, whether the editor's key handler takes a key and which action
 * it runs for it. KeyRig builds a real processor of a chosen wrapper type and hands the handler
 * callbacks that write into the rig's own fields instead of touching a window, a clipboard or a
 * host. A test sets state on the processor, presses a key, then reads the rig, the overlay state
 * and the processor's figures. The result of a press counts as much as its effect, since false
 * leaves the key to whoever comes next.
 */
#include "editor/EditorKeyHandler.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Key = juce::KeyPress;
using Mods = juce::ModifierKeys;

/** A processor of the given wrapper type with an editor's key handler whose actions only count. */
struct KeyRig
{
    explicit KeyRig (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        // The processor's constructor picks up the wrapper type, so it has to be set before the
        // processor is built; the reset after it keeps the next processor from inheriting it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<NorvalentoAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        EditorKeyHandler::Actions actions;
        actions.resetPaintSections = [this] { paintSections.fill (0.0f); };
        actions.buildPerfReport = [] { return juce::String ("the report"); };
        actions.copyToClipboard = [this] (const juce::String& text) { clipboard.add (text); };
        // Text and duration go into one string, so a single comparison checks both: 4000 ms shows
        // up as a trailing " 4000".
        actions.showStatusMessage = [this] (const juce::String& text, int ms) { status.add (text + " " + juce::String (ms)); };
        actions.repaintEditor = [this] { ++repaints; };
        actions.toggleFullscreen = [this] { fullscreen = ! fullscreen; ++fullscreenToggles; };
        actions.isFullscreen = [this] { return fullscreen; };
        // The four outcomes of space share one list, which shows which of them ran, how often and
        // in what order.
        actions.forwardSpaceToHost = [this] { calls.add ("host"); };
        actions.showOutputDisabledBanner = [this] { calls.add ("output banner"); };
        actions.showPauseDawBanner = [this] { calls.add ("pause banner"); };
        actions.requestPlay = [this] { calls.add ("play"); };
        handler = std::make_unique<EditorKeyHandler> (*processor, hud, std::move (actions));
    }

    // Moves the figures off zero so that a later reset can be seen; the overrun count and the
    // block size take fixed values of their own.
    void setEveryFigure (float value)
    {
        auto& perf = processor->perf;

        for (auto* figure : { &perf.peakBlockMs, &perf.synthMs, &perf.fxMs, &perf.engineMs, &perf.expandMs,
                              &perf.overrunLevel, &perf.perfPaintPeakMs, &perf.perfUiTickPeakMs })
            figure->store (value);

        perf.overrunCount.store (7);
        perf.lastBlockSize.store (512);
        paintSections.fill (value);
    }

    bool press (const Key& key) { return handler->keyPressed (key); }

    std::unique_ptr<NorvalentoAudioProcessor> processor;
    PerfHudState hud;
    std::array<float, 11> paintSections {};
    juce::StringArray clipboard, status, calls;
    int repaints = 0, fullscreenToggles = 0;
    bool fullscreen = false;
    // Declared last so that it is destroyed first, while the processor and the overlay state it
    // was given still exist.
    std::unique_ptr<EditorKeyHandler> handler;
};

const Key f10 (Key::F10Key);
const Key plainC ('c', Mods(), 'c');
const Key shiftC ('C', Mods (Mods::shiftModifier), 'C');
const Key space (Key::spaceKey, Mods(), ' ');
} // namespace

TEST (EditorKeys, F10ShowsTheOverlayWithFreshFiguresAndSwitchesTimingBothWays)
{
    KeyRig rig;
    rig.setEveryFigure (3.0f);

    EXPECT_TRUE (rig.press (f10));
    EXPECT_TRUE (rig.hud.perfHudVisible);
    EXPECT_TRUE (rig.processor->perf.perfTimingEnabled.load());

    const auto& perf = rig.processor->perf;

    for (auto* figure : { &perf.peakBlockMs, &perf.synthMs, &perf.fxMs, &perf.engineMs, &perf.expandMs,
                          &perf.overrunLevel, &perf.perfPaintPeakMs })
        EXPECT_FLOAT_EQ (figure->load(), 0.0f);

    EXPECT_EQ (perf.overrunCount.load(), 0);
    EXPECT_EQ (rig.paintSections, (std::array<float, 11> {}));
    EXPECT_FLOAT_EQ (perf.perfUiTickPeakMs.load(), 3.0f) << "the editor tick's figure is never cleared";
    EXPECT_EQ (perf.lastBlockSize.load(), 512);
    EXPECT_EQ (rig.repaints, 1);

    // Hiding stops timing and leaves the figures to be read again.
    rig.setEveryFigure (2.0f);
    EXPECT_TRUE (rig.press (f10));
    EXPECT_FALSE (rig.hud.perfHudVisible);
    EXPECT_FALSE (perf.perfTimingEnabled.load());
    EXPECT_FLOAT_EQ (perf.peakBlockMs.load(), 2.0f);
    EXPECT_FLOAT_EQ (rig.paintSections[4], 2.0f);
    EXPECT_EQ (rig.repaints, 2);

    EXPECT_FALSE (rig.press (Key (Key::F10Key, Mods (Mods::shiftModifier), 0))) << "only the plain key";
}

TEST (EditorKeys, CCopiesTheReportOnlyWhileTheOverlayShows)
{
    KeyRig rig;
    EXPECT_FALSE (rig.press (plainC)) << "overlay hidden: the roll may have the key";
    EXPECT_TRUE (rig.clipboard.isEmpty());

    // The overlay shown by F10 decides whether C is taken, so the same key that was refused above
    // now copies.
    rig.press (f10);
    EXPECT_TRUE (rig.press (plainC));
    EXPECT_EQ (rig.clipboard, juce::StringArray ("the report"));
    EXPECT_EQ (rig.status, juce::StringArray ("Perf report copied to clipboard 4000"));

    EXPECT_FALSE (rig.press (shiftC)) << "a capital C never copies";
    EXPECT_EQ (rig.clipboard.size(), 1);
}

TEST (EditorKeys, F11AlwaysAndEscapeOnlyWhileFullscreen)
{
    KeyRig rig;
    EXPECT_FALSE (rig.press (Key (Key::escapeKey)));
    EXPECT_EQ (rig.fullscreenToggles, 0);

    EXPECT_TRUE (rig.press (Key (Key::F11Key)));
    EXPECT_TRUE (rig.fullscreen);
    EXPECT_TRUE (rig.press (Key (Key::escapeKey)));
    EXPECT_FALSE (rig.fullscreen);
    // One toggle from F11 and one from Escape; the refused Escape at the start added none.
    EXPECT_EQ (rig.fullscreenToggles, 2);

    EXPECT_FALSE (rig.press (Key ('x', Mods(), 'x'))) << "other keys are left to the roll";
}

TEST (EditorKeys, SpaceDrivesTheTransportOrTheHost)
{
    using W = juce::AudioProcessor::WrapperType;

    struct Case
    {
        const char* what;
        W wrapper;
        bool spaceBarDaw, outputEnabled, hostPlaying;
        int playbackMode;
        const char* expected;
    };

    // A plug-in with the host setting on hands space over even with output off and the host
    // playing, so that check comes first. A standalone skips it and shows the banner when output
    // is off. For a plug-in that keeps space, a playing host brings the pause banner in playback
    // mode 0 but not in mode 1.
    const Case cases[] = {
        { "plug-in handing space to the host", W::wrapperType_VST3, true, true, false, 0, "host" },
        { "... even with output off", W::wrapperType_VST3, true, false, true, 0, "host" },
        { "standalone ignores the host setting", W::wrapperType_Standalone, true, true, false, 0, "play" },
        { "standalone with output off", W::wrapperType_Standalone, true, false, false, 0, "output banner" },
        { "plug-in while the host plays", W::wrapperType_VST3, false, true, true, 0, "pause banner" },
        { "plug-in playing by itself", W::wrapperType_VST3, false, true, true, 1, "play" },
        { "plug-in, host stopped", W::wrapperType_VST3, false, true, false, 0, "play" },
    };

    for (const auto& c : cases)
    {
        // A new rig for each row keeps the calls of one row out of the next.
        KeyRig rig (c.wrapper);
        rig.processor->spaceBarDAW = c.spaceBarDaw;
        rig.processor->outputEnabled.store (c.outputEnabled);
        rig.processor->transport.hostPlaying.store (c.hostPlaying);
        rig.processor->playbackMode.store (c.playbackMode);

        EXPECT_TRUE (rig.press (space)) << c.what;
        EXPECT_TRUE (rig.press (Key (Key::spaceKey, Mods (Mods::shiftModifier), ' '))) << "any modifiers: " << c.what;
        // Two entries, one for each press: exactly one action ran each time, and both presses
        // chose the same one.
        EXPECT_EQ (rig.calls, juce::StringArray (c.expected, c.expected)) << c.what;
    }
}
