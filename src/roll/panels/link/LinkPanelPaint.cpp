// The Link panel's painting: the YOU card and a row per other instance with its eye, buttons and
// a small picture of its notes, the notice of a refused link, the synth-link confirmation, and the
// card a merge drag carries.

#include "roll/panels/link/LinkPanelInput.h"

#include "model/CurveEval.h"
#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/RollFloatingPanels.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
const juce::Colour kGrey (0xFF64748B), kCount (0xFF94A3B8), kButtonText (0xFFB0BEC5), kOutline (0xFF334155);

// The symbols are written as escaped UTF-8 bytes, and juce::String's plain const char* constructor
// expects ASCII, so they must go through fromUTF8.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

/** The eye: open, an outline with a round pupil; closed, a lid with four lashes. */
void drawEye (juce::Graphics& g, juce::Rectangle<float> box, bool open, juce::Colour colour)
{
    const auto c = box.getCentre();
    // Half sizes: an 18 px box gives w = 7.56 and h = 4.32. The lid's control point lies 1.8h
    // below the centre and a quadratic reaches half of that, so the lid dips 0.9h.
    const float w = box.getWidth() * 0.42f, h = box.getHeight() * 0.24f;
    juce::Path lid;
    lid.startNewSubPath (c.x - w, c.y);
    lid.quadraticTo (c.x, c.y + 1.8f * h, c.x + w, c.y);
    g.setColour (colour);

    if (open)
    {
        // Runs back from the right corner to the left one, where the path began, so the outline
        // closes without a separate call.
        lid.quadraticTo (c.x, c.y - 1.8f * h, c.x - w, c.y);
        g.strokePath (lid, juce::PathStrokeType (1.2f));
        g.fillEllipse (juce::Rectangle<float> (2.0f * h, 2.0f * h).withCentre (c));
        return;
    }

    g.strokePath (lid, juce::PathStrokeType (1.2f));

    for (int i = 0; i < 4; ++i)
    {
        // t takes -0.6, -0.2, 0.2 and 0.6. The term 0.9h * (1 - t * t) is the lid's own curve, so
        // each lash starts on the lid: at t = 0.6 that is 0.576h below the centre. The t * 2.5
        // slant fans the lashes outwards.
        const float t = -0.6f + 0.4f * (float) i;
        const juce::Point<float> root (c.x + t * w, c.y + 0.9f * h * (1.0f - t * t));
        g.drawLine (root.x, root.y, root.x + t * 2.5f, root.y + 3.0f, 1.0f);
    }
}

/** The notes of one instance in a box: time across, pitch (curves included) up; bars for plain
    notes, polylines for curved ones. */
void drawPreview (juce::Graphics& g, juce::Rectangle<float> box, const std::vector<const Note*>& notes, juce::Colour colour)
{
    // front() below needs at least one note; an instance without notes leaves its box as the
    // caller painted it.
    if (notes.empty())
        return;

    // low and high start just outside the MIDI note range, so the first pitch inside it replaces
    // both.
    double first = notes.front()->startBeat, last = first, low = 128.0, high = -1.0;

    for (const auto* n : notes)
    {
        first = std::min (first, n->startBeat);
        last = std::max (last, n->startBeat + n->lengthBeats);

        // Nine samples, from t = 0 to 1 in eighths, estimate how far a curve reaches; the clip set
        // below holds whatever it does between them inside the box.
        for (int i = 0; i <= 8; ++i)
        {
            const double pitch = n->noteNumber + (n->pitchPoints.empty() ? 0.0 : evalPitchCurve (n->pitchPoints, i / 8.0));
            low = std::min (low, pitch);
            high = std::max (high, pitch);
        }
    }

    // The floors prevent a division by zero when the notes cover no time or share one pitch. A
    // single pitch gets range 1, and so sits in the lower half of the box.
    const double span = std::max (last - first, 1.0e-6), range = std::max (high - low, 1.0);
    // Height of one semitone, with half a step kept free at both ends. In a 28 px box, pitches 60
    // to 66 give range 6 and step 4: 60 is centred 2 px above the bottom and 66 2 px below the
    // top, so the end bars are not cut.
    const float step = box.getHeight() / (float) (range + 1.0);
    const auto xAt = [&] (double beat) { return box.getX() + (float) ((beat - first) / span) * box.getWidth(); };
    const auto yAt = [&] (double pitch) { return box.getBottom() - step * 0.5f - (float) ((pitch - low) / range) * (box.getHeight() - step); };

    g.setColour (colour);
    // Gives the caller its own clip region back when this function returns.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (box.getSmallestIntegerContainer());

    for (const auto* n : notes)
    {
        // At least 1 px wide, so a very short note in a long span still shows.
        const float x0 = xAt (n->startBeat), x1 = std::max (x0 + 1.0f, xAt (n->startBeat + n->lengthBeats));

        if (n->pitchPoints.empty())
        {
            g.fillRect (juce::Rectangle<float> (x0, yAt (n->noteNumber) - 0.4f * step, x1 - x0, 0.8f * step));
            continue;
        }

        juce::Path line;
        // One segment for every 2 px of width, but no fewer than 8: a 60 px note gets 30.
        const int segments = std::max (8, (int) ((x1 - x0) / 2.0f));

        for (int i = 0; i <= segments; ++i)
        {
            const double t = (double) i / segments;
            const juce::Point<float> p (x0 + (x1 - x0) * (float) t, yAt (n->noteNumber + evalPitchCurve (n->pitchPoints, t)));
            // The first point has to open the subpath; lineTo on an empty juce::Path would draw in
            // from (0, 0).
            i == 0 ? line.startNewSubPath (p) : line.lineTo (p);
        }

        g.strokePath (line, juce::PathStrokeType (1.0f));
    }
}

// The colour is the linked instance's and tints the button just while that link is on. The font is
// chosen for this very text because the labels mix a symbol with letters.
void drawLinkButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool active, juce::Colour colour)
{
    g.setColour (active ? colour : juce::Colour (0x15FFFFFF));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (active ? colour.withAlpha (0.5f) : juce::Colour (0x18FFFFFF));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (active ? juce::Colours::white : kButtonText);
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (9.0f), text));
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

// Paints the panel and, on the way, rebuilds what the roll keeps about it: the rectangles in
// linkPanel, and one entry per other instance in linkRows and cards, both in painted order. These
// describe the last paint, so a changed layout reaches them with the next one.
void LinkPanelInput::paintPanel (PianoRollEditor& roll, juce::Graphics& g)
{
    auto& link = roll.linkPanel;
    auto& state = roll.floatingPanels.link;
    auto* processor = roll.processor;
    // Emptied before the null check, so that a roll without a processor does not keep cards from
    // an earlier paint.
    link.clearHitAreas();
    state.cards.clear();

    if (processor == nullptr)
        return;

    roll.refreshLinkInstances();
    const auto accent = ThemeStore::get().getAccent();

    std::vector<InstanceRegistry::InstanceListing> others;
    // Keeps its default values if no listing is marked as self; the YOU card is drawn from it
    // either way.
    InstanceRegistry::InstanceListing self;

    for (auto& entry : InstanceRegistry::get().listInstances (processor))
    {
        if (entry.isSelf)
            self = entry;
        else
            others.push_back (entry);
    }

    const auto* notesSource = processor->instanceLink.getNotesLinkSource();
    const auto* synthSource = processor->instanceLink.getSynthLinkSource();
    // The count has to be that of `others`: the row loop below indexes l.rows with the same k and
    // does not check it.
    const auto l = layoutFor (roll, (int) others.size());
    link.linkPanelRect = l.panel;
    link.linkPanelCloseRect = l.closeButton;
    link.linkSelfToggleRect = l.youEye;
    link.linkNameRect = l.youCard;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xF2141418), 0.0f, l.panel.getY(), juce::Colour (0xF20A0A0E), 0.0f,
                                             l.panel.getBottom(), false));
    g.fillRoundedRectangle (l.panel, 8.0f);
    g.setColour (kOutline);
    g.drawRoundedRectangle (l.panel, 8.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (l.panel.getX() + 4.0f, l.panel.getY(), 292.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (15.0f));
    g.drawText ("Norvalento Link", juce::Rectangle<float> (l.panel.getX() + 16.0f, l.panel.getY() + 12.0f, 230.0f, 22.0f),
                juce::Justification::centredLeft, false);
    g.setColour (kGrey);
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    // getCurrentFont returns the font set just above, so the order of the two calls carries its
    // size and weight into the fallback.
    g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), utf8 ("\xe2\x9c\x95")));
    g.drawText (utf8 ("\xe2\x9c\x95"), l.closeButton, juce::Justification::centred, false);

    // This instance: brighter while it keeps its own notes.
    const bool follows = notesSource != nullptr;
    const auto& you = l.youCard;
    g.setColour (accent.withAlpha (0.08f));
    g.fillRoundedRectangle (you, 6.0f);
    g.setColour (accent.withAlpha (follows ? 0.2f : 0.7f));
    g.drawRoundedRectangle (you, 6.0f, follows ? 0.5f : 1.5f);

    float x = you.getX() + 10.0f;

    if (follows)
    {
        // The set names the hidden instances, so being absent means shown. This processor's own
        // entry stands for its own layer.
        drawEye (g, l.youEye, state.linkHiddenInstances.count (processor) == 0, kButtonText);
        // The eye covers 6 to 24 from the card's left edge; the shift moves the dot from 10 to 28,
        // clear of it.
        x += 18.0f;
    }

    g.setColour (juce::Colour (self.colour));
    g.fillEllipse (x, you.getCentreY() - 4.0f, 8.0f, 8.0f);
    const auto nameFont = VoiceStyle::juraSemiBold (12.0f);
    // The cap protects what stands to the right. With the eye and a 150 px name the badge ends at
    // 28 + 14 + 150 + 6 + 30 = 228, before the pencil at 256; a longer name is drawn with an
    // ellipsis.
    const float nameWidth = std::min (nameFont.getStringWidthFloat (self.name) + 2.0f, 150.0f);
    g.setColour (juce::Colours::white);
    g.setFont (nameFont);
    g.drawText (self.name, juce::Rectangle<float> (x + 14.0f, you.getY(), nameWidth, you.getHeight()),
                juce::Justification::centredLeft, true);

    const juce::Rectangle<float> badge (x + 14.0f + nameWidth + 6.0f, you.getCentreY() - 7.0f, 30.0f, 14.0f);
    g.setColour (accent.withAlpha (0.25f));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setColour (accent);
    g.setFont (VoiceStyle::juraSemiBold (8.0f));
    g.drawText ("YOU", badge, juce::Justification::centred, false);

    const juce::Rectangle<float> pencil (you.getRight() - 24.0f, you.getY(), 18.0f, you.getHeight());
    g.setColour (kGrey);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), utf8 ("\xe2\x9c\x8e")));
    g.drawText (utf8 ("\xe2\x9c\x8e"), pencil, juce::Justification::centred, false);

    if (! others.empty())
    {
        g.setColour (kCount);
        g.setFont (VoiceStyle::juraMedium (9.0f));
        // Takes the gap between badge and pencil, so a longer name leaves less room for the count.
        g.drawText (juce::String (self.noteCount) + " notes", juce::Rectangle<float> (badge.getRight(), you.getY(), pencil.getX() - badge.getRight() - 4.0f, you.getHeight()),
                    juce::Justification::centredRight, false);
    }

    if (others.empty())
    {
        g.setColour (kCount);
        g.setFont (VoiceStyle::juraMedium (12.0f));
        g.drawText ("No other instances open.", l.emptyText, juce::Justification::centredLeft, false);
    }

    // Each other instance, with a picture of its notes.
    const auto notes = InstanceRegistry::get().getInstanceNotes (processor, {});

    for (size_t k = 0; k < others.size(); ++k)
    {
        const auto& entry = others[k];
        const auto& row = l.rows[k];
        const auto colour = juce::Colour (entry.colour);
        const bool shown = state.linkHiddenInstances.count (entry.processor) == 0;
        // Compared with the notes link alone. The synth link has its own source, so one row can be
        // lit for MIDI and another for SYNTH.
        const bool followed = entry.processor == notesSource;

        g.setColour (juce::Colour (0x0AFFFFFF));
        g.fillRoundedRectangle (row.card, 6.0f);
        g.setColour (followed ? accent.withAlpha (0.7f) : juce::Colour (0x08FFFFFF));
        g.drawRoundedRectangle (row.card, 6.0f, followed ? 1.5f : 0.5f);

        drawEye (g, row.eye, shown, shown ? kButtonText : kGrey);
        g.setColour (colour.withAlpha (shown ? 1.0f : 0.3f));
        g.fillEllipse (row.dot);
        g.setColour (shown ? juce::Colours::white : kGrey);
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
        g.drawText (entry.name, row.name, juce::Justification::centredLeft, true);
        g.setColour (kCount);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText (juce::String (entry.noteCount) + " notes", row.count, juce::Justification::centredLeft, false);

        drawLinkButton (g, row.midiButton, utf8 ("\xe2\x99\xaa MIDI"), followed, colour);
        drawLinkButton (g, row.synthButton, utf8 ("\xe2\x99\xab SYNTH"), entry.processor == synthSource, colour);

        g.setColour (juce::Colour (0xFF0A0A0E));
        g.fillRect (row.preview);
        g.setColour (juce::Colour (0x10FFFFFF));
        g.drawRect (row.preview, 1.0f);
        // Pointers into `notes`, which outlives the loop; the list is fetched once and filtered
        // again for each row.
        std::vector<const Note*> own;

        for (const auto& note : notes)
            if (note.processor == entry.processor)
                own.push_back (&note);

        drawPreview (g, row.preview, own, colour.withAlpha (shown ? 0.7f : 0.25f));

        link.linkRows.push_back ({ entry.processor, row.midiButton, row.synthButton });
        // Filled by position, and the rectangles share one type, so a swapped pair would still
        // compile and send presses to the wrong control. Keep the order in step with the fields of
        // the card and of linkRows above.
        state.cards.push_back ({ entry.processor, entry.name, entry.colour, row.midiButton, row.synthButton, row.mergeArea,
                                 row.toggleArea, row.eye });
    }

    const float a = roll.tick.linkNoticeAlpha;

    // A notice at zero alpha is skipped even if its text is still set.
    if (a > 0.0f && roll.tick.linkNoticeText.isNotEmpty())
    {
        // The cast selects withAlpha's 0 to 255 overload, where the float one expects 0 to 1. Half
        // faded, 224 * 0.5 gives 112; the min keeps the value within a byte.
        g.setColour (juce::Colour (0xFF181818).withAlpha ((juce::uint8) std::min (224.0f * a, 255.0f)));
        g.fillRoundedRectangle (l.toast, 5.0f);
        g.setColour (juce::Colour (0xFFEF4444).withAlpha (0.5f * a));
        g.drawRoundedRectangle (l.toast, 5.0f, 1.0f);
        g.setColour (juce::Colour (0xFFFCA5A5).withAlpha (a));
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        // The fallback is asked about the whole string that is drawn, prefix included, so both
        // calls must build the same text.
        g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), utf8 ("\xe2\x9a\xa0 ") + roll.tick.linkNoticeText));
        g.drawText (utf8 ("\xe2\x9a\xa0 ") + roll.tick.linkNoticeText, l.toast.reduced (8.0f, 0.0f), juce::Justification::centredLeft, true);
    }
}

// Draws from the state the drag left in floatingPanels.link and changes none of it. With no notes
// the card still appears, without a picture and with a count of 0.
void LinkPanelInput::paintMergeDrag (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto& link = roll.floatingPanels.link;
    const auto colour = juce::Colour (link.mergeSourceColour);
    // Sits 12 px right of the pointer and is centred on its height: a pointer at (200, 100) gives
    // a card from (212, 70) to (312, 130). It is not held within the roll.
    const juce::Rectangle<float> card (link.mergePointer.x + 12.0f, link.mergePointer.y - 30.0f, 100.0f, 60.0f);

    g.setColour (juce::Colour (0xDD0F172A));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (card, 6.0f, 1.0f);

    std::vector<const Note*> notes;

    // Borrowed pointers: mergeNotes must not change until drawPreview has returned.
    for (const auto& note : link.mergeNotes)
        notes.push_back (&note);

    // The picture takes 4 to 42 px from the card's top, and the caption below starts at 42, so the
    // two meet without overlapping.
    drawPreview (g, card.reduced (4.0f).withHeight (38.0f), notes, colour.withAlpha ((juce::uint8) 0xBF));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    g.drawText ("+ MERGE " + juce::String ((int) link.mergeNotes.size()) + " notes", card.withTrimmedTop (42.0f),
                juce::Justification::centred, false);
}
