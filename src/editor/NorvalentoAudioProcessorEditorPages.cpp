/*
 * Switches the editor between the piano roll and the synth page, and draws and handles the
 * quick-start card that can lie over it. The current page, the loaded instrument and the saved
 * settings decide which components are visible, after which the layout is redone. The card's
 * painting and its click handling both take their geometry from computeMpeCompatPaneLayout, so
 * what is drawn and what can be pressed have to stay in agreement. A separate step hides the mixer
 * while one of the roll's overlays is open and brings it back afterwards.
 */
#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/QuickStartRows.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

// Page 0 is the roll and any other number takes the synth branch, though only page 1 is stored as
// the synth tab. Calling it again for the current page is useful: it brings visibility and labels
// up to date after an instrument was loaded or unloaded.
void NorvalentoAudioProcessorEditor::showPage (int page)
{
    // 1.
    currentPage = page;
    processor.uiTab = page == 1 ? 1 : 0;

    // 2.
    auto& host = processor.synthHost;
    const bool hosted = host.isPluginLoaded();
    // A load still in progress does not count as an instrument here, so the quick-start test asks
    // about it separately; otherwise the card could open over a plug-in that is about to appear.
    const bool instrumentLoaded = hosted || processor.useBuiltInSynth.load() || processor.useSamplerMode.load();

    if (page != 0)
    {
        // 3. The quick-start pane, once per editor, for a synth page with nothing on it.
        if (! instrumentLoaded && ! host.loadInProgress.load() && ! quickStartPane.quickStartSeen && Settings::get().showSynthQuickStart)
        {
            openQuickStartPanel();
            quickStartPane.quickStartSeen = true;
        }

        // 4.
        roll.setVisible (false);

        if (Settings::get().mixerPanelOpen)
            mixerPanel.setVisible (true);

        mixerPanel.showOpenFxEditorWindows();
        // The tab names the page that a press leads to, not the one on screen. While the synth
        // page shows, it reads "Piano Roll"; on the roll it carries the instrument's name.
        synthTab.setLabelText ("Piano Roll");
        hostedPage.restoreFloatingEditor();

        // The order of these cases sets the precedence. A built-in page that was already open is
        // kept, but only without a hosted plug-in, which wins over both built-in instruments.
        // Sampler mode comes next, and the browser is what remains.
        if (builtInShell.pageShown && builtInShell.isShowingSampler() && ! hosted)
        {
            builtInShell.showSamplerPage();
            hostedPage.setVisible (false);
        }
        else if (builtInShell.pageShown && ! builtInShell.isShowingSampler() && ! hosted)
        {
            builtInShell.showSynthPage();
            hostedPage.setVisible (false);
        }
        else if (hosted)
        {
            redockSynthWindow();
            builtInShell.pageShown = false;
            builtInShell.setVisible (false);
            hostedPage.setVisible (true);

            // The plug-in's editor is created on the first visit and kept after that, so switching
            // pages does not build it again.
            if (! hostedPage.hasHostedEditor())
            {
                hostedPage.setPluginName (host.getPluginName());
                hostedPage.setHostedEditor (host.createPluginEditor(), host.getPluginName());
            }

            // The strip is filled only while it has no name, so that a later visit does not
            // overwrite details it already holds.
            if (paramStrip.getSynthName().isEmpty())
                paramStrip.setSynthInfo (host.getPluginName(), {}, 3);
        }
        else if (processor.useSamplerMode.load())
        {
            // This flag is set before the strip's visibility is worked out below. It also makes
            // the next visit take the first case, which restores the sampler page directly.
            builtInShell.pageShown = true;
            builtInShell.showSamplerPage();
            builtInShell.setVisible (true);
            hostedPage.setVisible (false);
        }
        else
        {
            redockSynthWindow();
            builtInShell.pageShown = false;
            builtInShell.setVisible (false);
            hostedPage.setVisible (true);
        }

        // Every case but the bare browser shows the strip above the instrument.
        paramStrip.setVisible (hosted || builtInShell.pageShown);
        syncShellStripControls();
    }
    else
    {
        // 5.
        roll.setVisible (true);
        hostedPage.setVisible (false);
        hostedPage.followPageVisibility();
        // Only the visibility goes; pageShown keeps its value, which is how a return to the synth
        // page finds the built-in instrument that was open.
        builtInShell.setVisible (false);
        paramStrip.setVisible (false);

        if (Settings::get().mixerPanelOpen)
        {
            mixerPanel.setVisible (true);
            // Passing false raises the mixer without giving it the keyboard focus, so key presses
            // are not taken from the roll.
            mixerPanel.toFront (false);
        }

        // A hosted plug-in names the tab first, then the sampler, then the built-in synth. If both
        // built-in flags are set, the tab reads "Sampler", in line with the precedence on the
        // synth page.
        if (hosted)
            synthTab.setLabelText (host.getPluginName());
        else if (processor.useSamplerMode.load())
            synthTab.setLabelText ("Sampler");
        else if (processor.useBuiltInSynth.load())
            synthTab.setLabelText ("Built-in Synth");
        else
            synthTab.setLabelText ("Synth");
    }

    // 6.
    resized();
    repaint();
}

// A press has three outcomes: on the box or its label it flips the choice, elsewhere on the card
// it does nothing, and on the button or outside the card it closes the pane.
void NorvalentoAudioProcessorEditor::handleSynthInfoOverlayClick (float x, float y)
{
    const auto pane = computeMpeCompatPaneLayout (getLocalBounds(), Settings::get().getUiScale());
    const juce::Point<float> point { x, y };

    if (pane.checkBox.contains (point) || pane.checkLabel.contains (point))
    {
        // Only the pane's own flag changes here. Nothing is saved until the pane closes, so the
        // user can tick and untick freely.
        quickStartPane.quickStartDontShow = ! quickStartPane.quickStartDontShow;
        repaint();
        return;
    }

    if (pane.pane.contains (point) && ! pane.button.contains (point))
        return;

    quickStartPane.quickStartShown = false;
    hostedPage.restoreFloatingEditor();

    // The press came through the catcher itself: it leaves now and is deleted on a later turn.
    removeChildAndDeleteAsync (quickStartPane.quickStartCatcher, roll.postAsync);

    if (quickStartPane.quickStartDontShow)
    {
        // The setting is only ever switched off here. Closing with the box clear leaves it alone
        // and writes nothing to disk.
        Settings::get().showSynthQuickStart = false;
        Settings::get().save();
    }

    repaint();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::paintSynthCompatibilityPanel (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto layout = computeMpeCompatPaneLayout (getLocalBounds(), s);
    const auto accent = ThemeStore::get().getAccent();
    const float p = quickStartPane.quickStartFade;
    // Nearly every colour below is multiplied by this alpha, so the backdrop, card and text fade
    // as one. Anything added to the pane needs the same factor, or it would stand at full strength
    // from the first frame.
    const float a = QuickStartFade::alpha (p);
    const auto byte = [] (float fraction) { return QuickStartRows::alphaByte (fraction); };
    // Takes a colour without alpha, makes it opaque and then sets the faded alpha: 0x3A3A48
    // becomes 0xFF3A3A48 before the fraction is applied.
    const auto shade = [&byte] (juce::uint32 rgb, float fraction) { return juce::Colour (0xFF000000 | rgb).withAlpha (byte (fraction)); };

    // The card's size is worked out here from the scale, while clicks are tested against
    // layout.pane. A change to 560 or 484 has to be made in the layout as well.
    const float paneX = layout.pane.getX(), paneW = 560.0f * s, paneH = 484.0f * s;
    // The card slides up into place while it fades in; the button row stays where clicks land.
    const float cardY = layout.pane.getY() + QuickStartFade::cardOffset (p, s);
    const juce::Rectangle<float> card (paneX, cardY, paneW, paneH);
    // A one-pixel stroke is centred on its path, so moving each edge in by half a pixel keeps the
    // whole line inside the shape. A width of 100 at x = 10 becomes 99 at 10.5. The lower bound of
    // 0 stops tiny rectangles from turning negative.
    const auto inset = [] (juce::Rectangle<float> r)
    {
        return juce::Rectangle<float> (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f), std::max (0.0f, r.getHeight() - 1.0f));
    };

    // 1. Backdrop.
    g.setColour (juce::Colours::black.withAlpha (byte (0.82f * a)));
    g.fillRect (getLocalBounds());

    // 2. Card, border and top highlight.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF0F0F14), card.getY(), juce::Colour (0xFF0A0A10), card.getBottom()));
    g.fillRoundedRectangle (card, 4.0f);
    g.setColour (shade (0x3A3A48, a));
    g.drawRoundedRectangle (inset (card), 4.0f, 1.0f);

    if (paneX + paneW - 4.0f > paneX + 4.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (byte (a)));
        // Rounding down to a whole pixel keeps the highlight a single sharp row while the card
        // slides through fractional positions.
        g.fillRect (juce::Rectangle<float> (paneX + 4.0f, std::floor (cardY + 1.0f), paneW - 8.0f, 1.0f));
    }

    // 3. Title.
    const int textX = (int) (paneX + 32.0f * s);
    const int rowW = (int) (paneW - 64.0f * s);
    // The running y starts from cardY and not from the layout, so the text travels with the
    // sliding card. Each block adds its own height, which means that a change in one moves all
    // that follow. At scale 1 the title starts 28 below the card's top and the rule 30 below that.
    float y = cardY + 28.0f * s;
    g.setColour (juce::Colours::white.withAlpha (byte (a)));
    g.setFont (VoiceStyle::juraBold (22.0f));
    g.drawText ("Synth Section", juce::Rectangle<int> (textX, (int) y, rowW, (int) (26.0f * s)), juce::Justification::centred, true);
    y += 30.0f * s;

    // 4. Accent rule.
    g.setColour (accent.withAlpha (byte (0.5f * a)));
    g.fillRect (juce::Rectangle<float> (paneX + (paneW - 60.0f * s) / 2.0f, y, 60.0f * s, 2.0f * s));
    y += 14.0f * s;

    QuickStartRows rows { g, a, textX, y, rowW, s };
    const juce::Colour amber (0xFFFBBF24), sky (0xFF38BDF8);

    // 5, 6. What a hosted synth needs.
    rows.drawQuickStartHeading (juce::String (juce::CharPointer_UTF8 ("\xe2\x9a\xa0  MPE Compatibility")), amber);
    rows.drawQuickStartBullet ("Your synth must support MPE for glides, pressure and slide", amber);
    rows.drawQuickStartBullet ("Enable MPE mode in your synth's settings", amber);
    // The number is read from the processor at each paint, so the advice follows the range set in
    // the MIDI settings: a range of 48 reads "48 semitones".
    rows.drawQuickStartBullet ("Set MPE pitch bend range to " + juce::String (processor.mpePitchBendRange.load()) + " semitones", amber);

    // 7. The built-in instruments.
    y += 10.0f * s;
    rows.drawQuickStartHeading ("Built-in Synth & Sampler", accent);
    rows.drawQuickStartBullet ("A built-in MPE synth and sampler are included", accent);
    rows.drawQuickStartBullet ("Both are work-in-progress - load a VST for full features", accent);

    // 8. Where MPE goes.
    y += 10.0f * s;
    rows.drawQuickStartHeading ("MPE Input & Output", sky);
    rows.drawQuickStartBullet ("Send MPE to other plugins through your DAW's MIDI routing", sky);
    rows.drawQuickStartBullet ("Or straight to hardware: gear icon > MIDI Settings", sky);
    rows.drawQuickStartBullet ("To record a controller: arm record, then play", sky);

    // 9. Footnote.
    y += 6.0f * s;
    g.setColour (juce::Colours::white.withAlpha (byte (0.35f * a)));
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText ("*DAW MIDI routing varies - the direct port does not",
                juce::Rectangle<int> ((int) (textX + 18.0f * s), (int) y, rowW, (int) (16.0f * s)), juce::Justification::centredLeft, true);

    // 10. Divider, at its final place.
    g.setColour (shade (0x252530, 0.9f * a));
    g.fillRect (juce::Rectangle<float> (paneX + 16.0f * s, layout.contentBottom, paneW - 32.0f * s, 1.0f));

    // The pointer is read during painting and no hover state is stored, so a highlight changes
    // only when something repaints the editor.
    const auto mouse = getMouseXYRelative().toFloat();
    const auto within = [&mouse] (juce::Rectangle<float> r)
    {
        return mouse.x >= r.getX() && mouse.y >= r.getY() && mouse.x < r.getRight() && mouse.y < r.getBottom();
    };

    // 11. "Got it".
    const bool overButton = within (layout.button);
    // The button is placed from the layout and not from cardY, so it fades in without sliding and
    // can be pressed at its final position throughout.
    g.setColour (accent.withAlpha (byte ((overButton ? 1.0f : 0.88f) * a)));
    g.fillRoundedRectangle (layout.button, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (byte ((overButton ? 0.5f : 0.25f) * a)));
    g.drawRoundedRectangle (inset (layout.button), 4.0f, 1.0f);
    g.setColour (shade (0x07070B, a));
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    g.drawText ("Got it", layout.button.toNearestInt(), juce::Justification::centred, false);

    // 12. "Don't show again" box.
    const bool overBox = within (layout.checkLabel);
    const bool ticked = quickStartPane.quickStartDontShow;
    // A ticked box takes the accent colour whether or not the pointer is over the label; the
    // lighter hover grey applies only to an empty box.
    const auto boxFill = ticked ? accent : overBox ? juce::Colour (42, 42, 54) : juce::Colour (26, 26, 34);
    g.setColour (boxFill.withAlpha (byte (a)));
    g.fillRoundedRectangle (layout.checkBox, 3.0f);
    g.setColour ((ticked ? accent : juce::Colour (0xFF3A3A48)).withAlpha (byte (a)));
    g.drawRoundedRectangle (inset (layout.checkBox), 3.0f, 1.0f);

    if (ticked)
    {
        g.setColour (shade (0x07070B, a));
        const juce::String tick (juce::CharPointer_UTF8 ("\xe2\x9c\x93"));
        // The font is given the tick text so that a fallback can be used where the face has no
        // glyph for the mark.
        g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (12.0f), tick));
        g.drawText (tick, layout.checkBox.toNearestInt(), juce::Justification::centred, false);
    }

    // 13. Its label.
    g.setColour (shade (0xCBD5E1, (overBox ? 1.0f : 0.8f) * a));
    g.setFont (VoiceStyle::juraMedium (12.0f));
    // The text starts 24 scaled pixels from the box's left edge: 16 for the box and 8 for the gap.
    g.drawText ("Don't show again",
                juce::Rectangle<int> ((int) (layout.checkBox.getX() + 16.0f * s + 8.0f * s), (int) layout.checkBox.getY(), (int) (200.0f * s), (int) (16.0f * s)),
                juce::Justification::centredLeft, true);
}

void NorvalentoAudioProcessorEditor::stepMixerBesideRollCards()
{
    const bool aside = currentPage == 0 && roll.isAnyOverlayOpen();

    // Acts only when the state changes. Setting the visibility on every call would override what
    // other code, such as showPage, did with the mixer in between.
    if (aside == mixerSteppedAside)
        return;

    mixerSteppedAside = aside;
    // When the overlay closes, the mixer returns only if the saved setting says it is open, so one
    // that the user closed stays closed.
    mixerPanel.setVisible (! aside && Settings::get().mixerPanelOpen);
    mixerPanel.setDockedFramesHidden (aside);
}
