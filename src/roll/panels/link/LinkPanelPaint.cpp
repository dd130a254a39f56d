// The Link panel's painting: the "YOU" row and a card per other instance, the notice of a refused
// link, the synth-sharing card, and the notes a merge drag carries.

#include "roll/panels/link/LinkPanelInput.h"

#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/RollFloatingPanels.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
void drawPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool on, juce::Colour accent,
               juce::Colour surface, juce::Colour textColour)
{
    g.setColour (on ? accent.withAlpha (0.35f) : surface);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (on ? accent : textColour.withAlpha (0.3f));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (on ? juce::Colours::white : textColour);
    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

void LinkPanelInput::paintPanel (PianoRollEditor& roll, juce::Graphics& g)
{
    auto& link = roll.linkPanel;
    auto& state = roll.floatingPanels.link;
    auto* processor = roll.processor;
    link.clearHitAreas();
    state.cards.clear();

    if (processor == nullptr)
        return;

    const auto& theme = ThemeStore::get();
    const auto accent = theme.getAccent(), text = theme.getTextColour(), secondary = theme.getSecondaryTextColour();
    const auto surface = theme.getSurfaceColour();

    std::vector<InstanceRegistry::InstanceListing> others;
    juce::String ownName;

    for (auto& entry : InstanceRegistry::get().listInstances (processor))
    {
        if (entry.isSelf)
            ownName = entry.name;
        else
            others.push_back (entry);
    }

    const auto layout = layoutFor (roll, static_cast<int> (others.size()));
    link.linkPanelRect = layout.panel;
    link.linkPanelCloseRect = layout.closeButton;
    link.linkSelfToggleRect = layout.selfToggle;
    link.linkNameRect = layout.selfRow.withWidth (layout.selfRow.getWidth() - 60.0f);

    g.setColour (theme.getShadeColour());
    g.fillRoundedRectangle (layout.panel, 8.0f);
    g.setColour (theme.getBorderColour());
    g.drawRoundedRectangle (layout.panel, 8.0f, 1.2f);

    g.setColour (theme.getCurrentSkin().headerBg);
    g.fillRoundedRectangle (layout.title.reduced (1.0f), 8.0f);
    g.setColour (text);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText ("MIDI Link", layout.title.withTrimmedLeft (14.0f), juce::Justification::centredLeft, false);
    g.setColour (secondary);
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), layout.closeButton, juce::Justification::centred, false);

    // This instance.
    g.setColour (accent);
    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.drawText ("YOU", layout.selfRow.withWidth (34.0f), juce::Justification::centredLeft, false);
    g.setColour (text);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText (ownName, layout.selfRow.withTrimmedLeft (36.0f).withTrimmedRight (64.0f), juce::Justification::centredLeft, true);
    drawPill (g, layout.selfToggle, isShown (roll, processor) ? "SHOWN" : "HIDDEN", isShown (roll, processor), accent,
              surface, secondary);

    if (others.empty())
    {
        g.setColour (secondary);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.drawText ("Open another Norvalento to link it", layout.panel.withTrimmedTop (LinkPanelLayout::kFirstCardOffset - 6.0f).withHeight (20.0f),
                    juce::Justification::centred, false);
    }

    const auto* notesSource = processor->instanceLink.getNotesLinkSource();
    const auto* synthSource = processor->instanceLink.getSynthLinkSource();

    for (size_t k = 0; k < others.size(); ++k)
    {
        const auto& entry = others[k];
        const auto& card = layout.cards[k];
        const auto colour = juce::Colour (entry.colour);
        const bool shown = isShown (roll, entry.processor);

        g.setColour (surface);
        g.fillRoundedRectangle (card.card, 6.0f);
        g.setColour (colour.withAlpha (shown ? 1.0f : 0.35f));
        g.fillRoundedRectangle (card.card.withWidth (4.0f), 2.0f);

        g.setColour (shown ? text : secondary);
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
        g.drawText (entry.name, card.nameArea.withTrimmedLeft (12.0f).withHeight (20.0f).translated (0.0f, 2.0f),
                    juce::Justification::centredLeft, true);
        g.setColour (secondary);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText (juce::String (entry.noteCount) + (entry.noteCount == 1 ? " note" : " notes"),
                    card.nameArea.withTrimmedLeft (12.0f).withTrimmedTop (20.0f), juce::Justification::centredLeft, false);

        drawPill (g, card.midiButton, " MIDI", entry.processor == notesSource, accent, theme.getShadeColour(), secondary);
        drawPill (g, card.synthButton, " SYNTH", entry.processor == synthSource, accent, theme.getShadeColour(), secondary);
        drawPill (g, card.mergeButton, "+ MERGE", false, colour, theme.getShadeColour(), text);

        link.linkRows.push_back ({ entry.processor, card.midiButton, card.synthButton });
        state.cards.push_back ({ entry.processor, entry.name, entry.colour, card.midiButton, card.synthButton,
                                 card.mergeButton, card.nameArea });
    }

    if (roll.tick.linkNoticeAlpha > 0.0f && roll.tick.linkNoticeText.isNotEmpty())
    {
        const auto notice = juce::Rectangle<float> (layout.panel.getX(), layout.panel.getBottom() + 6.0f, layout.panel.getWidth(), 24.0f);
        g.setColour (juce::Colour (0xFFF59E0B).withAlpha (0.9f * roll.tick.linkNoticeAlpha));
        g.fillRoundedRectangle (notice, 5.0f);
        g.setColour (juce::Colours::black.withAlpha (roll.tick.linkNoticeAlpha));
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        g.drawText (roll.tick.linkNoticeText, notice, juce::Justification::centred, true);
    }

    if (state.synthLinkConfirmOpen)
        paintSynthShareCard (roll, g);
}

void LinkPanelInput::paintMergeDrag (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto& link = roll.floatingPanels.link;
    const auto colour = juce::Colour (link.mergeSourceColour);

    // The carried notes where they will land (they keep their beats and pitches), and a chip
    // at the pointer saying whose they are.
    for (const auto& note : link.mergeNotes)
    {
        const float x0 = roll.beatToX (note.startBeat), x1 = roll.beatToX (note.startBeat + note.lengthBeats);
        const float y = roll.pitchToYFractional (note.noteNumber + note.microPitch);
        const float rowHeight = roll.getRowHeight();
        g.setColour (colour.withAlpha (0.45f));
        g.fillRoundedRectangle (x0, y - rowHeight * 0.3f, std::max (2.0f, x1 - x0), rowHeight * 0.6f, 3.0f);
    }

    const juce::Rectangle<float> chip (link.mergePointer.x + 12.0f, link.mergePointer.y - 12.0f, 180.0f, 24.0f);
    g.setColour (colour.withAlpha (0.9f));
    g.fillRoundedRectangle (chip, 6.0f);
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText ("+ " + juce::String (static_cast<int> (link.mergeNotes.size())) + " from " + link.mergeSourceName,
                chip.reduced (8.0f, 0.0f), juce::Justification::centredLeft, true);
}

void LinkPanelInput::paintSynthShareCard (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto& theme = ThemeStore::get();
    const auto& link = roll.floatingPanels.link;
    const auto card = SynthShareCardLayout::compute (roll.getLocalBounds().toFloat());

    g.setColour (theme.getShadeColour());
    g.fillRoundedRectangle (card.card, 8.0f);
    g.setColour (theme.getBorderColour());
    g.drawRoundedRectangle (card.card, 8.0f, 1.2f);

    g.setColour (theme.getTextColour());
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    const auto question = link.synthLinkIsCurrent ? "Stop using the synth of " + link.synthLinkTargetName + "?"
                                                  : "Play through the synth of " + link.synthLinkTargetName + "?";
    g.drawFittedText (question, card.card.reduced (16.0f, 14.0f).withHeight (40.0f).toNearestInt(), juce::Justification::centred, 2);

    g.setColour (theme.getSurfaceColour());
    g.fillRoundedRectangle (card.cancelButton, 5.0f);
    g.setColour (theme.getAccent());
    g.fillRoundedRectangle (card.confirmButton, 5.0f);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.setColour (theme.getSecondaryTextColour());
    g.drawText ("Cancel", card.cancelButton, juce::Justification::centred, false);
    g.setColour (juce::Colours::white);
    g.drawText (link.synthLinkIsCurrent ? "Unlink" : "Link Synth", card.confirmButton, juce::Justification::centred, false);
}

