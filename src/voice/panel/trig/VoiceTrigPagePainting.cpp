// The TRIG page under its controls: the kit as a grid of pad cards with the add and reject tiles,
// the teaching status, the two section cards, the capture button's halo and the selected pad's
// strip of twelve take cells, coloured by how well each take sits with its pad.

#include "voice/panel/VoiceSettingsComponent.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/trig/TrigPageRules.h"

#include <algorithm>
#include <cmath>

namespace voicetrigpage
{
namespace rules = trigpagerules;

// Fixed colours keep their meaning under any theme. kReject also marks an armed capture and a take
// another pad would claim, and kAmber is the weak end of the take-quality blend. The accent is not
// here: it comes from ThemeStore and is handed down by paintTriggerTeachingPage.
const juce::Colour kReject { 0xffef4444 }, kFresh { 0xff22c55e }, kAmber { 0xffd7a44a };
const juce::Colour kOffTitle { 0xffcbd5e1 }, kDim { 0xff64748b }, kStatus { 0xff94a3b8 }, kStatusLow { 0xff8b97a8 };
const juce::Colour kTeachHint { 0xff9aa7b8 }, kAddFill { 0xff10141b }, kAddOutline { 0xff2a3240 }, kRejectFill { 0xff1a0e10 };
const juce::Colour kEmptyCell { 0xff141922 };
// Corner radii in plain pixels. They are not multiplied by the panel's scale, unlike most offsets
// below.
constexpr float kTileRadius = 5.0f, kCellRadius = 2.0f, kHaloRadius = 6.0f;

/** What the page shows live, as the tick leaves it. */
struct Live
{
    // An empty line1 hides line2 as well, see paintStatus.
    juce::String line1, line2;
    // -1 matches no tile index, so no card flashes. flashTicks sets the strength of the flash, not
    // only whether it shows.
    int firedPad = -1, flashTicks = 0;
    // An angle in radians, fed to std::sin by pulse().
    float pulsePhase = 0.0f;
    // -1 matches no take cell, so no cell gets the white replace outline.
    int replaceTake = -1;
};

// Copied once per paint, so the status, the cards, the halo and the take strip all draw from the
// same values.
Live liveState (const VoiceSettingsComponent& panel)
{
    Live live;
    live.line1 = panel.lastHitReadout;
    live.line2 = panel.lastHitHint;
    live.firedPad = panel.hitFlashPad;
    live.flashTicks = panel.hitFlashTicks;
    live.pulsePhase = panel.capturePulsePhase;
    live.replaceTake = panel.replaceTakeIndex;
    return live;
}

// Shifts the sine from -1..1 to 0..1, so callers can write an alpha as base plus range times
// pulse. Phase 0 gives 0.5, a quarter turn gives 1.
float pulse (const Live& live) noexcept
{
    return 0.5f + 0.5f * std::sin (live.pulsePhase);
}

void drawDashedTile (juce::Graphics& g, juce::Rectangle<float> tile, juce::Colour fill, juce::Colour outline)
{
    g.setColour (fill);
    g.fillRoundedRectangle (tile, kTileRadius);

    juce::Path rounded, dashed;
    // Pulled in by 0.75 so the one-pixel stroke, half a pixel to each side of the path, stays
    // inside the tile.
    rounded.addRoundedRectangle (tile.reduced (0.75f), kTileRadius);
    const float dashes[] { 4.0f, 3.0f };
    // createDashedStroke returns the outline of the dashes (4 on, 3 off) as a shape, which is why
    // it is filled below and not stroked. The last argument is the length of the dash array and
    // must change with it.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, rounded, dashes, 2);
    g.setColour (outline);
    g.fillPath (dashed);
}

void paintOff (VoiceSettingsComponent& panel, juce::Graphics& g)
{
    // Static, so the two texts are built on the first paint and reused by later ones.
    static const juce::String title { "Triggers are off." };
    static const juce::String text { "Switch them on above to teach percussive sounds and fire samples or notes from "
                                     "them. Your sung notes are untouched either way." };
    const auto area = panel.trigPage.triggersOffArea;

    if (area.isEmpty())
        return;

    auto box = area.reduced (panel.scaled (18), 0);
    // The box is consumed from the top: a gap of 10, a title line of 18, a gap of 6, then the text
    // gets whatever is left. Each removeFromTop shortens the box for the next step, so the order
    // is the layout.
    box.removeFromTop (panel.scaled (10));
    g.setColour (kOffTitle);
    panel.triggersOffTitle.drawFitted (g, title, VoiceStyle::juraSemiBold (12.0f), box.removeFromTop (panel.scaled (18)),
                                       juce::Justification::centred, 1, 1.0f);
    box.removeFromTop (panel.scaled (6));
    g.setColour (kDim);
    panel.triggersOffText.drawFitted (g, text, VoiceStyle::juraMedium (11.0f), box, juce::Justification::centredTop, 3, 1.0f);
}

// Two lines share the row. Teaching the selected pad takes it over completely; otherwise it shows
// the readout of the last hit, or stays blank if there is none.
void paintStatus (const VoiceSettingsComponent& panel, juce::Graphics& g, const Live& live, const TriggerPad* pad,
                  juce::Colour accent)
{
    const auto box = panel.trigPage.triggerStatusRow;

    if (box.isEmpty())
        return;

    // Integer halves: with an odd height the lower line gets the spare pixel, so 25 splits into 12
    // and 13.
    auto upper = box.withHeight (box.getHeight() / 2);
    const auto lower = box.withTrimmedTop (upper.getHeight());

    // Capture can be armed with no pad selected. Then there is no name or take count to show, and
    // the last hit is shown instead.
    if (panel.captureArmed && pad != nullptr)
    {
        g.setColour (accent);
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        g.drawText (rules::teachingTitle (pad->name, pad->takeCount), upper, juce::Justification::centredLeft, true);
        g.setColour (kTeachHint);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText (rules::teachingHint (pad->type == TriggerPad::reject), lower, juce::Justification::centredLeft, true);
        return;
    }

    if (live.line1.isEmpty())
        return;

    g.setFont (VoiceStyle::juraMedium (9.0f));
    // The colour hangs on the wording: contains() is case-sensitive, so the readout must spell
    // FIRED in capitals to be drawn in the accent.
    g.setColour (live.line1.contains ("FIRED") ? accent : kStatus);
    g.drawText (live.line1, upper, juce::Justification::centredLeft, true);

    if (live.line2.isNotEmpty())
    {
        g.setColour (kStatusLow);
        g.drawText (live.line2, lower, juce::Justification::centredLeft, true);
    }
}

// Paints from back to front: card, reject tint, hit flash, sample bars, texts, take bar. The index
// is used unchecked on triggerPads, so the caller must pass only tiles that hold a pad.
void paintPadCard (const VoiceSettingsComponent& panel, juce::Graphics& g, const Live& live, int index,
                   juce::Rectangle<float> tile, juce::Colour accent)
{
    const auto& pad = panel.triggerPads[(size_t) index];
    const bool reject = pad.type == TriggerPad::reject;
    const bool selected = index == panel.selectedTriggerPadIndex();
    // Used for the card, the flash and the selected note line. The sample bars and the take bar
    // keep the accent even on a reject pad.
    const auto colour = reject ? kReject : accent;
    const float s = panel.scale;

    VoiceStyle::drawCard (g, tile, selected, false, colour.withAlpha (0.7f));

    if (reject)
    {
        g.setColour (colour.withAlpha (selected ? 0.22f : 0.12f));
        g.fillRoundedRectangle (tile.reduced (1.0f), kTileRadius);
    }

    if (index == live.firedPad && live.flashTicks > 0)
    {
        // Ten ticks or more give the full colour, fewer fade it by a tenth each: 4 ticks give 0.4.
        // The cap keeps the alpha within 0..1.
        g.setColour (colour.withAlpha (juce::jmin (1.0f, (float) live.flashTicks * 0.1f)));
        g.fillRoundedRectangle (tile, kTileRadius);
    }

    if (pad.sampleLoaded)
    {
        g.setColour (accent.withAlpha (0.35f));

        // The overview needs at least kOverviewBars entries, one per bar.
        for (int i = 0; i < rules::kOverviewBars; ++i)
            g.fillRect (rules::sampleBar (tile, s, i, pad.sampleOverview[(size_t) i]));
    }

    const auto inner = tile.reduced (7.0f * s, 0.0f);
    // The text lines shrink on a low tile. At scale 1 a tile 30 high has the name from 5 to 21 and
    // leaves 9 of the usual 11 pixels for the note line; on a tile 10 high the note line's height
    // is held at 0 instead of going negative.
    const auto nameLine = juce::Rectangle<float> (inner.getX(), tile.getY() + 5.0f * s, inner.getWidth(),
                                                  juce::jmin (16.0f * s, tile.getHeight()));
    g.setColour (juce::Colours::white.withAlpha (selected ? 1.0f : 0.75f));
    g.setFont (VoiceStyle::juraSemiBold (11.5f));
    g.drawText (pad.name, nameLine, juce::Justification::centredLeft, true);

    const auto noteLine = juce::Rectangle<float> (inner.getX(), nameLine.getBottom(), inner.getWidth(),
                                                  juce::jmin (11.0f * s, juce::jmax (0.0f, tile.getBottom() - nameLine.getBottom())));
    g.setColour (selected ? colour : kDim);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText (reject ? juce::String ("silences noises") : rules::padNoteName (pad.midiNote), noteLine,
                juce::Justification::bottomLeft, true);

    if (pad.takeCount > 0)
    {
        g.setColour (accent.withAlpha (0.5f));
        // The bar fills in proportion to the takes, so a quarter of kTakes covers a quarter of the
        // inner width. The cap stops a larger count from running past the card.
        g.fillRect (inner.getX(), tile.getBottom() - 1.5f, inner.getWidth() * (float) juce::jmin (pad.takeCount, rules::kTakes) / (float) rules::kTakes, 1.5f);
    }
}

void paintGrid (const VoiceSettingsComponent& panel, juce::Graphics& g, const Live& live, juce::Colour accent)
{
    const int count = (int) panel.triggerPads.size();
    // tileKind needs this along with the pad count to decide which tile, if any, offers the reject
    // pad.
    const bool anyReject = std::any_of (panel.triggerPads.begin(), panel.triggerPads.end(),
                                        [] (const TriggerPad& p) { return p.type == TriggerPad::reject; });

    for (int i = 0; i < voicelayout::kMaxTriggerTiles; ++i)
    {
        const auto tile = panel.trigPage.triggerTiles[(size_t) i].toFloat();

        // A tile the layout gave no area is skipped before its kind is even asked for.
        if (tile.isEmpty())
            continue;

        switch (rules::tileKind (i, count, anyReject))
        {
            case rules::Tile::pad:
                paintPadCard (panel, g, live, i, tile, accent);
                break;

            case rules::Tile::add:
                drawDashedTile (g, tile, kAddFill, kAddOutline);
                g.setColour (kDim);
                g.setFont (VoiceStyle::juraSemiBold (13.0f));
                g.drawText ("+", tile, juce::Justification::centred, false);
                break;

            case rules::Tile::reject:
            {
                drawDashedTile (g, tile, kRejectFill, kReject.withAlpha (0.55f));
                // The two texts share a centred block at most 28 scaled pixels high. In a tile 40
                // high at scale 1, the title takes the upper 15.4 and the hint the remaining 12.6.
                // removeFromTop cuts the title's part off the block, so the title must be drawn
                // first.
                auto text = tile.withSizeKeepingCentre (tile.getWidth(), juce::jmin (tile.getHeight(), 28.0f * panel.scale));
                g.setColour (kReject);
                g.setFont (VoiceStyle::juraSemiBold (11.5f));
                g.drawText ("+ REJECT", text.removeFromTop (text.getHeight() * 0.55f), juce::Justification::centredBottom, false);
                g.setColour (kReject.withAlpha (0.7f));
                g.setFont (VoiceStyle::juraMedium (9.0f));
                g.drawText ("teach it your noises", text, juce::Justification::centredTop, false);
                break;
            }

            case rules::Tile::none:
                break;
        }
    }
}

/** A selected pad without takes, not being taught: the page points at where to start. */
bool freshPad (const VoiceSettingsComponent& panel, const TriggerPad* pad) noexcept
{
    return pad != nullptr && pad->takeCount == 0 && ! panel.captureArmed;
}

// Green marks where a fresh pad should start, red an armed capture. The two never show together,
// because freshPad is false while capture is armed.
void paintCardsAndHalo (const VoiceSettingsComponent& panel, juce::Graphics& g, const Live& live, const TriggerPad* pad)
{
    const auto& page = panel.trigPage;
    const float p = pulse (live);
    const bool fresh = freshPad (panel, pad);

    for (const auto& card : { page.triggerInputCard, page.triggerOutputCard })
    {
        if (card.isEmpty())
            continue;

        // The cast picks the 0..255 overload of withAlpha: 0x10 is 16 of 255, about 6 percent
        // white.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x10));
        g.fillRoundedRectangle (card.toFloat(), kTileRadius);
    }

    if (fresh && ! page.triggerInputCard.isEmpty())
    {
        g.setColour (kFresh.withAlpha (0.25f + 0.35f * p));
        g.drawRoundedRectangle (page.triggerInputCard.toFloat().reduced (0.75f), kTileRadius, 1.5f);
    }

    const auto button = panel.captureButton.getBounds().toFloat();

    // The halo belongs to the input card: without that card it is left out, even if the button
    // still has bounds.
    if (button.isEmpty() || page.triggerInputCard.isEmpty())
        return;

    if (panel.captureArmed)
    {
        // The pulse moves the alpha between 0.2 and 0.45. The halo is larger than the button by 3
        // scaled pixels on each side, so it shows around it.
        g.setColour (kReject.withAlpha (0.2f + 0.25f * p));
        g.fillRoundedRectangle (button.expanded (3.0f * panel.scale), kHaloRadius);
    }
    else if (fresh)
    {
        g.setColour (kFresh.withAlpha (0.3f + 0.4f * p));
        g.drawRoundedRectangle (button.expanded (2.0f * panel.scale), kHaloRadius, 1.5f);
    }
}

// Painting also records where the cells are in takeCellBounds, which is why the panel is not const
// here. The bounds are emptied first, so an early return leaves no rectangles from an earlier
// paint.
void paintTakeStrip (VoiceSettingsComponent& panel, juce::Graphics& g, const Live& live, const TriggerPad* pad,
                     juce::Colour accent)
{
    panel.takeCellBounds.fill ({});
    const auto area = panel.trigPage.triggerTakesArea.toFloat();

    if (area.isEmpty())
        return;

    // The clamp keeps every later index into the marks and the cells below kTakes. No selected pad
    // counts as 0 takes, and the empty strip is still drawn.
    const int n = pad != nullptr ? juce::jlimit (0, rules::kTakes, pad->takeCount) : 0;
    const auto strip = rules::takeStrip (area, panel.scale);
    g.setColour (kStatusLow);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.drawText (juce::String (n) + "/" + juce::String (rules::kTakes), strip.label, juce::Justification::centredLeft, false);

    rules::TakeMarks marks;

    if (pad != nullptr && n > 0)
    {
        // Every other pad's takes, to see which of this pad's takes another pad would claim.
        std::array<rules::PadTakes, rules::kMaxPads> others {};
        int otherCount = 0;

        // The selected pad is left out by address, so pad must point into triggerPads and not at a
        // copy. The entries borrow pointers to the pads' banks and hold only while the kit is
        // unchanged, that is, during this call.
        for (const auto& other : panel.triggerPads)
            if (&other != pad && other.takeCount > 0 && otherCount < rules::kMaxPads)
                others[(size_t) otherCount++] = { other.bank.data(), juce::jmin (other.takeCount, rules::kTakes) };

        marks = rules::takeMarks ({ pad->bank.data(), n }, others.data(), otherCount);
    }

    for (int i = 0; i < rules::kTakes; ++i)
    {
        const auto cell = strip.cells[(size_t) i];
        // Recorded for empty cells too, not only for cells that hold a take.
        panel.takeCellBounds[(size_t) i] = rules::cellBounds (cell);

        if (i < n)
        {
            // Quality sets both hue and strength: 0 is amber at alpha 0.35, 0.5 is halfway to the
            // accent at about 0.63, 1 is the full accent at 0.9.
            const float q = marks.quality[(size_t) i];
            g.setColour (kAmber.interpolatedWith (accent, q).withAlpha (0.35f + 0.55f * q));
            g.fillRoundedRectangle (cell, kCellRadius);
        }

        // The first match wins: the take being replaced, a take another pad would claim, an
        // ordinary take, an empty cell. So a confused take that is being replaced is outlined
        // white, not red.
        if (panel.captureArmed && i == live.replaceTake)
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
        else if (i < n && marks.confused[(size_t) i])
            g.setColour (kReject.withAlpha ((juce::uint8) 0xf2));
        else if (i < n)
            g.setColour (accent.withAlpha ((juce::uint8) 0x59));
        else
            g.setColour (kEmptyCell);

        // Repeats the first two cases above, which also get the thicker outline. A change to
        // either condition has to be made in both places.
        const bool strong = (panel.captureArmed && i == live.replaceTake) || (i < n && marks.confused[(size_t) i]);
        g.drawRoundedRectangle (cell, kCellRadius, strong ? 1.4f : 1.0f);
    }
}
} // namespace voicetrigpage

// The three painters that take the selected pad accept null. The later layers go on top: the
// section cards over the grid, the take strip last.
void VoiceSettingsComponent::paintTriggerTeachingPage (juce::Graphics& g)
{
    namespace page = voicetrigpage;

    if (! triggersActiveToggle.getToggleState())
    {
        // paintTakeStrip does not run on this path, so the cell bounds of the last paint have to
        // be cleared here.
        takeCellBounds.fill ({});
        page::paintOff (*this, g);
        return;
    }

    const auto accent = ThemeStore::get().getAccent();
    const auto live = page::liveState (*this);
    const auto* pad = selectedTriggerPad();

    page::paintStatus (*this, g, live, pad, accent);
    page::paintGrid (*this, g, live, accent);
    page::paintCardsAndHalo (*this, g, live, pad);
    page::paintTakeStrip (*this, g, live, pad, accent);
}
