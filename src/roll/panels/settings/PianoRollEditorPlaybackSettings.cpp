// The Playback Settings card: the bar of the host's timeline at which the sketch starts (fractions
// of a bar allowed) and how many times it plays during host playback (0: without end), edited in
// two short-lived numeric fields over the card. Apply takes them, Cancel, the cross or a press
// outside drop them; keys in the fields only edit. Its measures are pixels, not scaled by the UI
// scale; its fonts are the style kit's, which are. Its presses are in roll/editing/PianoRollEditorCards.cpp.

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/settings/CardColours.h"
#include "roll/panels/settings/PlaybackSettingsLayout.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
using Rect = juce::Rectangle<float>;

constexpr int kFieldMaxCharacters = 10;
const juce::String kEndless (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));

/** The field's text as far as it forms a number (digits with at most one point); 0 when none. */
double leadingNumber (const juce::String& text)
{
    return text.trim().getDoubleValue();
}

/** The loop count as the field shows it: endless, a whole number, or two decimals. */
juce::String loopCountText (double loops)
{
    if (loops <= 0.0)
        return kEndless;

    if (loops == std::floor (loops))
        return juce::String ((juce::int64) loops);

    return juce::String (loops, 2);
}

void makeField (juce::Component& roll, std::unique_ptr<juce::TextEditor>& slot, const juce::String& name)
{
    if (slot != nullptr)
        return;

    slot = std::make_unique<juce::TextEditor> (name);
    auto& field = *slot;
    field.setMultiLine (false);
    field.setInputRestrictions (kFieldMaxCharacters, "0123456789.");
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0E1220));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF334155));
    field.setColour (juce::TextEditor::focusedOutlineColourId, ThemeStore::get().getAccent());
    field.setFont (VoiceStyle::juraMedium (14.0f));
    field.setJustification (juce::Justification::centred);
    roll.addAndMakeVisible (field);
}

void removeField (juce::Component& roll, std::unique_ptr<juce::TextEditor>& slot)
{
    if (slot != nullptr)
        roll.removeChildComponent (slot.get());

    slot.reset();
}
} // namespace

void PianoRollEditor::openPlaybackSettings()
{
    panels.playbackPanelOpen = true;
    makeField (*this, cards.playbackStartBarEditor, "bar");
    cards.playbackStartBarEditor->setText (juce::String (timeline.loopStartBar, 2), false);
    makeField (*this, cards.playbackLoopCountEditor, "loop");
    cards.playbackLoopCountEditor->setText (loopCountText (timeline.loopCount), false);
    closeCardOnEscape (*cards.playbackStartBarEditor);
    closeCardOnEscape (*cards.playbackLoopCountEditor);

    const auto layout = PlaybackSettingsLayout::make (getLocalBounds().toFloat());
    cards.playbackStartBarEditor->setBounds (layout.startBarField.toNearestInt());
    cards.playbackLoopCountEditor->setBounds (layout.loopCountField.toNearestInt());
    repaintRoll();
}

void PianoRollEditor::closePlaybackSettings (bool apply)
{
    if (apply && cards.playbackStartBarEditor != nullptr && cards.playbackLoopCountEditor != nullptr)
    {
        // The sketch cannot start before the host's first bar: below 1 the old start stays.
        if (const double bar = leadingNumber (cards.playbackStartBarEditor->getText()); bar >= 1.0)
            timeline.loopStartBar = bar;

        // Empty, the endless sign, or less than one pass: endless.
        const auto loops = cards.playbackLoopCountEditor->getText().trim();
        const double count = leadingNumber (loops);
        timeline.loopCount = loops.isEmpty() || count < 1.0 ? 0.0 : count;

        if (processor != nullptr)
        {
            processor->loopStartBar.store (timeline.loopStartBar);
            processor->loopCount.store (timeline.loopCount);
        }
    }

    panels.playbackPanelOpen = false;
    removeField (*this, cards.playbackStartBarEditor);
    removeField (*this, cards.playbackLoopCountEditor);
    repaintRoll();
}

void PianoRollEditor::paintPlaybackSettings (juce::Graphics& g)
{
    const auto layout = PlaybackSettingsLayout::make (getLocalBounds().toFloat());
    const auto accent = ThemeStore::get().getAccent();
    const auto mouse = getMousePositionInRoll();
    const auto under = [&mouse] (Rect r) { return mouse.has_value() && r.contains (*mouse); };
    const auto& card = layout.card;

    g.fillAll (juce::Colour (0xCC0A0F1A));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xF20E1220), 0.0f, card.getY(), juce::Colour (0xF2060A12), 0.0f,
                                             card.getBottom(), false));
    g.fillRoundedRectangle (card, 5.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (card.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (Rect (card.getX() + 5.0f, card.getY(), card.getWidth() - 10.0f, 1.0f));

    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Playback Settings", layout.title, juce::Justification::centredLeft, true);

    const auto cross = juce::String::charToString ((juce::juce_wchar) 0x2715);
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (16.0f), cross));
    g.setColour (under (layout.close) ? juce::Colours::white : juce::Colour (0xFF64748B));
    g.drawText (cross, layout.close, juce::Justification::centred, false);

    const auto section = [&] (const char* label, const char* hint, Rect labelArea, Rect hintArea)
    {
        g.setFont (VoiceStyle::juraSemiBold (13.0f));
        g.setColour (accent);
        g.drawText (label, labelArea, juce::Justification::centredLeft, true);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.setColour (juce::Colour (0xFF94A3B8));
        g.drawText (hint, hintArea, juce::Justification::centredLeft, true);
    };

    section ("Start At Bar", "Supports fractional bars (.25, .5, .75)", layout.startBarLabel, layout.startBarHint);
    section ("Loop Count", "1 = play once, 2 = repeat once, etc.", layout.loopCountLabel, layout.loopCountHint);

    if (cards.playbackStartBarEditor != nullptr)
        cards.playbackStartBarEditor->setBounds (layout.startBarField.toNearestInt());

    if (cards.playbackLoopCountEditor != nullptr)
        cards.playbackLoopCountEditor->setBounds (layout.loopCountField.toNearestInt());

    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    const bool cancelHot = under (layout.cancel), applyHot = under (layout.apply);
    g.setColour (juce::Colour (cancelHot ? 0xFF2A3040 : 0xFF1E293B));
    g.fillRoundedRectangle (layout.cancel, 4.0f);
    g.setColour (juce::Colour (0xFF475569));
    g.drawRoundedRectangle (layout.cancel, 4.0f, 1.0f);
    g.setColour (cancelHot ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    g.drawText ("Cancel", layout.cancel, juce::Justification::centred, false);

    g.setGradientFill (juce::ColourGradient (applyHot ? accent : scaledChannels (accent, 1.0f / 1.15f), 0.0f, layout.apply.getY(),
                                             scaledChannels (accent, 0.714f), 0.0f, layout.apply.getBottom(), false));
    g.fillRoundedRectangle (layout.apply, 4.0f);
    g.setColour (scaledChannels (accent, 0.667f));
    g.drawRoundedRectangle (layout.apply, 4.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText ("Apply", layout.apply, juce::Justification::centred, false);
}
