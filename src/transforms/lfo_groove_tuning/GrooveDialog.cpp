/*
 * Draws the groove panel and turns presses, drags and keys into changes of its settings. Geometry
 * comes from one layout in design units, shared by painting and hit testing: paint scales the
 * drawing up, and mouse positions are divided by the same scale. A press either answers at once,
 * starts a knob drag or goes to the header drag; later drag events follow whichever was started,
 * and releasing ends both. New settings go out through onChange, while cancel, bake and apply are
 * passed on as callbacks, so the panel itself writes no notes.
 */
#include "transforms/lfo_groove_tuning/GrooveDialog.h"

#include "transforms/DialogKeys.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// The sizes and positions below are in design units, before the panel scale is applied.
constexpr float W = (float) GrooveDialog::designWidth;
constexpr float H = (float) GrooveDialog::designHeight;

constexpr float kStripX = 120.0f;
constexpr float kStripRightMargin = 14.0f;
constexpr float kPillHeight = 24.0f;
constexpr float kApplyToRowY = 40.0f;
constexpr float kGridRowY = 80.0f;
constexpr float kKnobSize = 58.0f;
constexpr float kKnobY = 126.0f;
// Left edges in the order swing, tighten, accent, tail. hitAt and paint use the same order by
// index, so a knob moved here has to move there too.
constexpr float kKnobX[] = { 34.0f, 146.0f, 258.0f, 370.0f };
constexpr float kKnobCaptionY = 188.0f;
constexpr float kReadoutY = 204.0f;
/** Knobs answer a little outside their square: they are small targets. */
constexpr float kKnobGrow = 8.0f;
constexpr float kButtonHeight = 22.0f;
constexpr float kMinimumScale = 0.5f;
constexpr int kTooltipDelayMs = 450;

// Angles run clockwise from the top. The track starts at 216 degrees, lower left, and sweeps 288
// degrees to the lower right, which leaves a 72 degree gap centred at the bottom.
constexpr float kTrackStart = juce::MathConstants<float>::pi * 1.2f;
constexpr float kTrackSweep = juce::MathConstants<float>::pi * 1.6f;

/** Values shown with a "+" above this; below it they read as 0. */
constexpr float kSignThreshold = 0.0005f;
/** Swing within this reads "straight". */
constexpr float kStraightSwing = 0.001f;

/** How each knob turns: change per pixel dragged at scale 1, its range, and the band around 0
    that snaps to 0 (none for tighten). */
struct KnobRule
{
    float perPixel, minimum, maximum, detent;
};

// mouseDrag picks a row by the Knob value cast to int, so the rows must stay in the enum's order.
// Each range takes 125 pixels of drag at scale 1: swing covers 2.5 units at 0.02 per pixel, accent
// 2 units at 0.016.
constexpr KnobRule kKnobRules[] = {
    { 0.008f * 2.5f, -1.0f, 1.5f, 0.025f }, // swing: the track spans 2.5 units
    { 0.008f, 0.0f, 1.0f, 0.0f },           // tighten
    { 0.016f, -1.0f, 1.0f, 0.03f },         // accent
    { 0.016f, -1.0f, 1.0f, 0.03f },         // tail
};

const juce::Colour kOutline { 0xFF334155 };
const juce::Colour kCardTop { 0xF20E1220 };
const juce::Colour kCardBottom { 0xF2060A12 };
const juce::Colour kLabelText { 0xFFCBD5E1 };
const juce::Colour kMutedText { 0xFF94A3B8 };
const juce::Colour kPillFill { 0xFF0B1120 };
const juce::Colour kTrack { 0xFF1E293B };
const juce::Colour kChopNote { 0xBFF59E0B };

const char* const kCloseText = "Close and put everything back (Esc)";
const char* const kPrimaryText = "Keep the groove running: the grid stays swung, notes sit in the pocket, and new notes are born "
                                 "in it. Re-open any time to change or remove it.";
const char* const kBakeEmptyText = "Nothing to bake yet - there are no notes on the roll. The groove still runs on the grid, "
                                   "and anything you draw is born in it.";
const char* const kBakeText = "Bake: the notes stay exactly where they are and the groove is forgotten, so the grid springs back "
                              "to straight and the notes carry the feel themselves.";
const char* const kEighthText = "Swing the 8th offbeats - the jazz and shuffle feel. Applying 8th swing to a 16th part is the "
                                "classic mistake: it sounds like someone tripping over.";
const char* const kSixteenthText = "Swing the 16ths - what MPC, Maschine and FL swing by default, and where modern bounce lives";

struct KnobTip
{
    const char* description;
    const char* lowest;
    const char* highest;
    const char* note;
};

// Indexed by the Knob value cast to int, like kKnobRules, so these entries must keep the same
// order.
const KnobTip kKnobTips[] = {
    { "How far the groove's offbeats move against the downbeats, which never move at all. This is the swing itself.",
      "-100% - offbeats land EARLY, the rushed or reverse feel (MPC 33)",
      "+150% - a hard shuffle well past the triplet (MPC 75)",
      "0 is straight and has a detent. +100% is the exact triplet, MPC 66 - the classic swing everything else is measured "
      "against. Double-click to reset." },
    { "What happens to notes that are NOT sitting exactly on the groove's grid - how strongly each one belongs to its "
      "nearest step.",
      "0% - the push is shared smoothly, so an off-grid note keeps a proportional amount of it (a true timeline warp)",
      "100% - a note anywhere inside a step takes that step's FULL push, which is how groove templates behave",
      "Only does anything on material that is already off the grid - on a perfectly quantized part the two ends look "
      "identical." },
    { "Velocity, the other half of groove: how hard the offbeats are played. Downbeats are never touched.",
      "-100% - offbeats duck away and the downbeats dominate",
      "+100% - offbeats are leant on, the pushed and syncopated feel",
      "Swing moves the offbeats, accent hits them harder. Together they are what most people actually mean by groove." },
    { "How much of a note's END travels with its start when the groove moves it.",
      "-100% - the end is pulled back a further step, finishing EARLIER than you played it: the shortest, most clipped "
      "reading of the note",
      "+100% - the end follows and the note keeps its length (the whole note simply slides)",
      "0 is the centre and has a detent: the end holds exactly where you played it, so a note pushed late is trimmed "
      "instead of overhanging the next one. Go negative on legato lines that still bleed at 0. Double-click to reset." },
};

juce::String knobTooltip (const KnobTip& tip)
{
    return juce::String (tip.description) + "\n\nLowest:  " + tip.lowest + "\nHighest:  " + tip.highest + "\n\n" + tip.note;
}

/** The style kit's fonts come scaled for pixels; the panel draws in design units. */
juce::Font designFont (juce::Font scaled)
{
    // paint applies the panel scale to the whole drawing, so a font left at its pixel height would
    // be enlarged twice.
    return scaled.withHeight (scaled.getHeight() / VoiceStyle::uiScale());
}

juce::Font pillFont (bool chosen)
{
    return designFont (chosen ? VoiceStyle::juraSemiBold (12.5f) : VoiceStyle::juraMedium (12.5f));
}

void layStrip (std::array<juce::Rectangle<float>, 2>& pills, float y)
{
    // Two equal pills share the room between the label column and the right margin. They touch, so
    // there is no dead gap between the choices.
    const float width = (W - kStripRightMargin - kStripX) / 2.0f;

    for (size_t i = 0; i < pills.size(); ++i)
        pills[i] = { kStripX + width * (float) i, y, width, kPillHeight };
}

// Calling an empty std::function throws, so a callback the owner did not set is skipped here.
void call (const std::function<void()>& callback)
{
    if (callback)
        callback();
}

// Maps the four knob areas to their knobs and everything else to none. The areas are listed
// without a default, so a compiler that checks switches can point out a newly added one.
GrooveDialog::Knob knobOf (GrooveDialog::Area area) noexcept
{
    switch (area)
    {
        case GrooveDialog::Area::swingKnob:   return GrooveDialog::Knob::swing;
        case GrooveDialog::Area::tightenKnob: return GrooveDialog::Knob::tighten;
        case GrooveDialog::Area::accentKnob:  return GrooveDialog::Knob::accent;
        case GrooveDialog::Area::tailKnob:    return GrooveDialog::Knob::tail;
        case GrooveDialog::Area::none:        case GrooveDialog::Area::close:
        case GrooveDialog::Area::cancel:      case GrooveDialog::Area::bake:
        case GrooveDialog::Area::primary:     case GrooveDialog::Area::wholeTrack:
        case GrooveDialog::Area::selection:   case GrooveDialog::Area::eighthPairs:
        case GrooveDialog::Area::sixteenthPairs:
            break;
    }

    return GrooveDialog::Knob::none;
}

/** Where a knob's value sits on its track (0..1) and where its lit arc starts from. */
struct TrackPosition
{
    float value, centre;
};

// Swing's track is lopsided: -1 maps to 0, 0 to 0.4 and 1.5 to 1, so its lit arc starts from 0.4.
// Accent and tail are symmetric around 0.5, and tighten fills from the left end. The divisor and
// the centre must change together with swing's range in kKnobRules.
TrackPosition trackPositionOf (GrooveDialog::Knob knob, float value) noexcept
{
    switch (knob)
    {
        case GrooveDialog::Knob::swing:   return { juce::jlimit (0.0f, 1.0f, (value + 1.0f) / 2.5f), 0.4f };
        case GrooveDialog::Knob::tighten: return { juce::jlimit (0.0f, 1.0f, value), 0.0f };
        case GrooveDialog::Knob::accent:
        case GrooveDialog::Knob::tail:    return { juce::jlimit (0.0f, 1.0f, value * 0.5f + 0.5f), 0.5f };
        case GrooveDialog::Knob::none:    break;
    }

    return { 0.0f, 0.0f };
}
} // namespace

GrooveDialog::GrooveDialog()
{
    // Without keyboard focus keyPressed would not receive the cancel and apply keys.
    setWantsKeyboardFocus (true);
}

GrooveDialog::~GrooveDialog()
{
    // The tooltip window uses tipLook, a look and feel owned by this panel, so it has to let go of
    // it before the members are destroyed. The window exists only once installTooltips has run,
    // hence the null test.
    if (tooltips != nullptr)
        tooltips->setLookAndFeel (nullptr);
}

void GrooveDialog::installTooltips()
{
    // The window is a child of the panel and asks getTooltip for the text under the mouse, after a
    // delay of 450 ms.
    tooltips = std::make_unique<juce::TooltipWindow> (this, kTooltipDelayMs);
    tooltips->setLookAndFeel (&tipLook);
}

float GrooveDialog::getPanelScale()
{
    // The floor of 0.5 keeps the panel usable at tiny interface scales, and mouse positions can be
    // divided by the result without meeting zero.
    return std::max (kMinimumScale, Settings::get().getUiScale());
}

// Computed afresh from the constants on each call, so painting and hit testing cannot drift apart.
// It always includes the Bake button and the apply-to pills; callers must check for themselves
// whether those are on show.
GrooveDialog::Layout GrooveDialog::getLayout()
{
    Layout layout;
    layout.close = { W - 36.0f, 10.0f, 22.0f, 22.0f };
    layStrip (layout.applyToPills, kApplyToRowY);
    layStrip (layout.gridPills, kGridRowY);

    for (size_t i = 0; i < layout.knobs.size(); ++i)
        layout.knobs[i] = { kKnobX[i], kKnobY, kKnobSize, kKnobSize };

    // Placed from the right edge: Cancel, Bake and the primary button are 70, 70 and 80 wide with
    // gaps of 8, ending 14 short of the panel's side.
    const float buttonY = H - 32.0f;
    layout.cancel = { W - 250.0f, buttonY, 70.0f, kButtonHeight };
    layout.bake = { W - 172.0f, buttonY, 70.0f, kButtonHeight };
    layout.primary = { W - 94.0f, buttonY, 80.0f, kButtonHeight };
    return layout;
}

// Takes a point in design units and returns the first control that contains it, or none. Controls
// that are not drawn must not answer, so the conditions here have to match those in paint.
GrooveDialog::Area GrooveDialog::hitAt (juce::Point<float> p) const
{
    const auto layout = getLayout();

    if (layout.close.contains (p))
        return Area::close;
    if (layout.cancel.contains (p))
        return Area::cancel;
    // Bake is not painted in selection mode, so its place counts as empty panel there.
    if (! isSelectionMode() && layout.bake.contains (p))
        return Area::bake;
    if (layout.primary.contains (p))
        return Area::primary;

    // Without a selection this row shows a plain line of text instead of pills.
    if (selectionAvailable)
    {
        if (layout.applyToPills[0].contains (p))
            return Area::wholeTrack;
        if (layout.applyToPills[1].contains (p))
            return Area::selection;
    }

    if (layout.gridPills[0].contains (p))
        return Area::eighthPairs;
    if (layout.gridPills[1].contains (p))
        return Area::sixteenthPairs;

    // Must list the areas in the order of layout.knobs, because the index found below picks the
    // entry.
    const Area knobAreas[] = { Area::swingKnob, Area::tightenKnob, Area::accentKnob, Area::tailKnob };

    // The test uses the grown square, not the drawn circle: 58 plus 8 on each side makes 74. The
    // knobs start 112 apart, so neighbouring squares do not overlap.
    for (size_t i = 0; i < layout.knobs.size(); ++i)
        if (layout.knobs[i].expanded (kKnobGrow).contains (p))
            return knobAreas[i];

    return Area::none;
}

juce::String GrooveDialog::tooltipAt (juce::Point<float> p) const
{
    switch (const auto area = hitAt (p))
    {
        case Area::close:
        case Area::cancel:         return kCloseText;
        case Area::primary:        return kPrimaryText;
        // The tip is given even while the button is greyed, and then explains why a press does
        // nothing.
        case Area::bake:           return hasNotes ? kBakeText : kBakeEmptyText;
        case Area::eighthPairs:    return kEighthText;
        case Area::sixteenthPairs: return kSixteenthText;
        case Area::swingKnob:
        case Area::tightenKnob:
        case Area::accentKnob:
        // The case labels let only the four knob areas through, so knobOf cannot return none as an
        // index here.
        case Area::tailKnob:       return knobTooltip (kKnobTips[(int) knobOf (area)]);
        case Area::none:
        case Area::wholeTrack:
        case Area::selection:      break;
    }

    return {};
}

juce::String GrooveDialog::getTooltip()
{
    // The mouse position comes in component pixels, while tooltipAt expects design units.
    return tooltipAt (getMouseXYRelative().toFloat() / getPanelScale());
}

// Shows the value as a whole percentage: 0.5 reads "+50%" and -0.25 reads "-25%". Tighten gets no
// plus because its range has no negative side to tell it from.
juce::String GrooveDialog::knobText (Knob knob) const
{
    const float value = getKnobValue (knob);
    const juce::String number (juce::roundToInt (value * 100.0f));
    const bool showPlus = knob != Knob::tighten && value > kSignThreshold;
    return (showPlus ? "+" : "") + number + "%";
}

// Puts swing on the MPC percentage scale, where 50 is straight: swing 1 gives 50 + 100 / 6 = 66.7,
// swing 1.5 gives 75.0 and swing -1 gives 33.3.
juce::String GrooveDialog::swingReadout() const
{
    if (std::abs (settings.swing) <= kStraightSwing)
        return "straight";

    return juce::String::charToString ((juce::juce_wchar) 0x2248) + " MPC "
           + juce::String (50.0 + (double) settings.swing * 100.0 / 6.0, 1);
}

float GrooveDialog::getKnobValue (Knob knob) const noexcept
{
    switch (knob)
    {
        case Knob::swing:   return settings.swing;
        case Knob::tighten: return settings.tighten;
        case Knob::accent:  return settings.accent;
        case Knob::tail:    return settings.tail;
        case Knob::none:    break;
    }

    return 0.0f;
}

// Stores the value as given, without limiting it or telling anyone. Callers keep it in range and
// follow up with pushChange.
void GrooveDialog::setKnobValue (Knob knob, float value)
{
    switch (knob)
    {
        case Knob::swing:   settings.swing = value; break;
        case Knob::tighten: settings.tighten = value; break;
        case Knob::accent:  settings.accent = value; break;
        case Knob::tail:    settings.tail = value; break;
        case Knob::none:    break;
    }
}

// The common end of each settings change: the owner hears the full settings first, then the panel
// is redrawn with the new values.
void GrooveDialog::pushChange()
{
    if (onChange)
        onChange (settings);

    repaint();
}

//==================================================================================================
void GrooveDialog::mouseDown (const juce::MouseEvent& event)
{
    const float s = getPanelScale();
    const auto area = hitAt (event.position / s);
    // Cleared before anything else, so a press that does not land on a knob cannot carry on an
    // earlier knob's drag.
    dragKnob = Knob::none;

    switch (area)
    {
        case Area::close:
        case Area::cancel:
            call (onCancel);
            return;
        case Area::bake:
            // Greyed without notes: the press is taken and nothing happens.
            if (hasNotes)
                call (onBake);
            return;
        case Area::primary:
            call (onApply);
            return;
        case Area::wholeTrack:
        case Area::selection:
        {
            const bool toSelection = area == Area::selection;

            // The owner is told only when the choice really changes. The flag is set before the
            // callback, so code that reads it from there sees the new target.
            if (toSelection != applyToSelection)
            {
                applyToSelection = toSelection;

                if (onApplyToChanged)
                    onApplyToChanged (toSelection);
            }

            repaint();
            return;
        }
        case Area::eighthPairs:
        case Area::sixteenthPairs:
            // Two steps per beat makes the swung pairs eighths, four makes them sixteenths.
            settings.stepsPerBeat = area == Area::eighthPairs ? 2 : 4;
            pushChange();
            return;
        case Area::swingKnob:
        case Area::tightenKnob:
        case Area::accentKnob:
        case Area::tailKnob:
            // The drag remembers where it started and the value at that moment; mouseDrag works
            // from these two rather than adding up small moves.
            dragKnob = knobOf (area);
            dragStartY = event.position.y;
            dragStartValue = getKnobValue (dragKnob);
            return;
        case Area::none:
            // A press on no control is offered to the header drag, which can then move the whole
            // panel.
            headerDrag.begin (*this, event, s);
            return;
    }
}

void GrooveDialog::mouseDrag (const juce::MouseEvent& event)
{
    // Moving the panel takes precedence, and no setting changes while it lasts.
    if (headerDrag.isDragging())
    {
        headerDrag.follow (*this, event);
        return;
    }

    if (dragKnob == Knob::none)
        return;

    const auto& rule = kKnobRules[(int) dragKnob];
    // Screen y grows downwards, so start minus current makes an upward drag positive. Dividing by
    // the scale keeps the feel equal at each size: at scale 2, 100 pixels up count as 50 and raise
    // swing by 1.0.
    const float pixels = (dragStartY - event.position.y) / std::max (getPanelScale(), kMinimumScale);
    float value = juce::jlimit (rule.minimum, rule.maximum, dragStartValue + pixels * rule.perPixel);

    // For swing the band is 0.025, a little over one pixel of drag either side of 0. Since the
    // value is measured from the drag's start, the pointer can move on out of the band instead of
    // sticking. Tighten's band of 0 never matches.
    if (std::abs (value) < rule.detent)
        value = 0.0f;

    setKnobValue (dragKnob, value);
    pushChange();
}

void GrooveDialog::mouseUp (const juce::MouseEvent&)
{
    // Both kinds of drag are ended, so there is no need to know which one was running.
    dragKnob = Knob::none;
    headerDrag.end();
}

void GrooveDialog::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto knob = knobOf (hitAt (event.position / getPanelScale()));

    // Double clicks outside the knobs change nothing and send no update.
    if (knob == Knob::none)
        return;

    // Every knob resets to 0, tail included: its centre (the end holds), not its default.
    setKnobValue (knob, 0.0f);
    pushChange();
}

void GrooveDialog::mouseMove (const juce::MouseEvent& event)
{
    const bool overClose = getLayout().close.contains (event.position / getPanelScale());

    // Mouse moves arrive in quick succession, so the panel is redrawn only when the cross changes
    // state.
    if (overClose != closeHovered)
    {
        closeHovered = overClose;
        repaint();
    }
}

void GrooveDialog::mouseExit (const juce::MouseEvent&)
{
    // A pointer that leaves the panel straight from the cross causes no further mouseMove here,
    // which would leave the cross lit.
    if (closeHovered)
    {
        closeHovered = false;
        repaint();
    }
}

bool GrooveDialog::keyPressed (const juce::KeyPress& key)
{
    // Both callbacks go to the helper shared by the dialogs; its result tells JUCE whether the key
    // was used or should travel on.
    return answerCancelOrApplyKey (key, onCancel, onApply);
}

//==================================================================================================
void GrooveDialog::paintKnob (juce::Graphics& g, juce::Rectangle<float> area, Knob knob, const char* caption,
                              juce::Colour accent) const
{
    // Draws in layers from the back: dish, full track, glow, lit arc, dot, then the text. Changing
    // the order would bury the lit arc or the dot.
    const auto centre = area.getCentre();
    const float radius = area.getWidth() * 0.5f - 4.0f;
    const auto position = trackPositionOf (knob, getKnobValue (knob));

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF0E1220), area.getY(), juce::Colour (0xFF060A12),
                                                       area.getBottom()));
    g.fillEllipse (area.reduced (1.0f));
    g.setColour (kOutline);
    g.drawEllipse (area.reduced (1.0f), 1.0f);

    // Turns a stretch of the track, given as fractions from 0 to 1, into an arc path. The full
    // track and the lit part both use it, so they lie exactly on each other.
    const auto arc = [&] (float from, float to)
    {
        juce::Path path;
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, kTrackStart + kTrackSweep * from,
                            kTrackStart + kTrackSweep * to, true);
        return path;
    };

    const juce::PathStrokeType stroke (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (kTrack);
    g.strokePath (arc (0.0f, 1.0f), stroke);

    // The lit arc runs from the knob's centre value; its glow grows with the distance from it.
    const float distance = std::abs (position.value - position.centre);

    // At the centre value there is no stretch to light, and a stroke with rounded ends could still
    // leave a blob.
    if (distance > 0.001f)
    {
        // Ordered so the arc runs clockwise on either side of the centre. Swing at -0.5 sits at
        // 0.2 and lights 0.2 to 0.4; its distance of 0.2 gives a glow 4.7 wide with alpha 0.26.
        const auto lit = arc (std::min (position.value, position.centre), std::max (position.value, position.centre));
        g.setColour (accent.withAlpha (0.12f + 0.35f * juce::jmin (1.0f, distance * 2.0f)));
        g.strokePath (lit, juce::PathStrokeType (3.5f + 6.0f * distance, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
        g.setColour (accent);
        g.strokePath (lit, stroke);
    }

    // Uses the same clockwise angle from the top as the arcs, so the dot lands on the end of the
    // lit part that marks the value.
    const float angle = kTrackStart + kTrackSweep * position.value;
    const auto dot = centre.getPointOnCircumference (radius, angle);
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (dot));

    g.setFont (designFont (VoiceStyle::juraSemiBold (13.0f)));
    g.drawText (knobText (knob), area, juce::Justification::centred);

    g.setColour (kLabelText);
    g.setFont (designFont (VoiceStyle::juraMedium (11.5f)));
    // The box reaches 20 units past the knob on both sides, so a caption wider than the knob still
    // has room.
    g.drawText (caption, juce::Rectangle<float> (area.getX() - 20.0f, kKnobCaptionY, area.getWidth() + 40.0f, 14.0f),
                juce::Justification::centred);
}

void GrooveDialog::paint (juce::Graphics& g)
{
    const auto accent = ThemeStore::get().getAccent();
    const auto layout = getLayout();
    // From here on coordinates are design units. Anything drawn before this line would come out
    // unscaled.
    g.addTransform (juce::AffineTransform::scale (getPanelScale()));

    // The card.
    const auto card = juce::Rectangle<float> (0.0f, 0.0f, W, H).reduced (0.5f);
    g.setGradientFill (juce::ColourGradient::vertical (kCardTop, 0.0f, kCardBottom, H));
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (kOutline);
    // The card was inset by half a unit, so this outline, one unit wide and centred on the edge,
    // is not cut off by the panel's bounds.
    g.drawRoundedRectangle (card, 10.0f, 1.0f);
    g.setColour (juce::Colour (0x14FFFFFF));
    g.drawHorizontalLine (2, 12.0f, W - 12.0f);

    g.setColour (juce::Colours::white);
    g.setFont (designFont (VoiceStyle::juraSemiBold (20.0f)));
    g.drawText ("Groove", juce::Rectangle<float> (14.0f, 10.0f, 200.0f, 24.0f), juce::Justification::centredLeft);

    // The grip: three by two dots at the top centre.
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // Columns sit at -6, 0 and +6 around the middle; taking off 1.25, half a dot's width, centres
    // each dot on its column.
    for (int row = 0; row < 2; ++row)
        for (int column = -1; column <= 1; ++column)
            g.fillEllipse (W * 0.5f + 6.0f * (float) column - 1.25f, 7.0f + 5.0f * (float) row, 2.5f, 2.5f);

    const juce::String cross = juce::String::charToString ((juce::juce_wchar) 0x2715);
    g.setColour (juce::Colours::white.withAlpha (closeHovered ? 0.95f : 0.5f));
    // The cross is a symbol that a text font may lack, so the font is chosen with that character
    // in mind.
    g.setFont (VoiceStyle::withGlyphFallback (designFont (VoiceStyle::juraMedium (14.0f)), cross));
    g.drawText (cross, layout.close, juce::Justification::centred);

    const auto rowLabel = [&] (const char* text, float y)
    {
        g.setColour (kLabelText);
        g.setFont (designFont (VoiceStyle::juraMedium (13.0f)));
        g.drawText (text, juce::Rectangle<float> (14.0f, y, 100.0f, kPillHeight), juce::Justification::centredLeft);
    };

    // Paints a two-way switch: one backing behind both pills, a gradient on the chosen one, then
    // the labels. The outline comes last so the chosen pill's fill cannot cover it.
    const auto strip = [&] (const std::array<juce::Rectangle<float>, 2>& pills, const juce::String (&labels)[2], int chosen)
    {
        const auto whole = pills.front().getUnion (pills.back());
        g.setColour (kPillFill);
        g.fillRoundedRectangle (whole, 6.0f);

        for (size_t i = 0; i < pills.size(); ++i)
        {
            const bool isChosen = (int) i == chosen;

            if (isChosen)
            {
                const auto pill = pills[i].reduced (1.0f);
                g.setGradientFill (juce::ColourGradient::vertical (accent.darker (0.1f), pill.getY(), accent.darker (0.4f),
                                                                   pill.getBottom()));
                g.fillRoundedRectangle (pill, 5.0f);
            }

            g.setColour (isChosen ? juce::Colours::white : kMutedText);
            g.setFont (pillFont (isChosen));
            g.drawText (labels[i], pills[i], juce::Justification::centred);
        }

        g.setColour (kOutline);
        g.drawRoundedRectangle (whole, 6.0f, 1.0f);
    };

    const auto doubleDivider = [&] (float y)
    {
        // The cast selects the withAlpha that takes 0 to 255 rather than the one taking a
        // fraction: 0x33 is 51, a fifth of full strength.
        g.setColour (accent.withAlpha ((juce::uint8) 0x33));
        g.drawHorizontalLine ((int) y, 14.0f, W - 14.0f);
        g.drawHorizontalLine ((int) y + 2, 14.0f, W - 14.0f);
    };

    // The same flag decides in hitAt whether the pills can be pressed, so the two tests must stay
    // alike.
    if (selectionAvailable)
    {
        rowLabel ("APPLY TO", kApplyToRowY);
        const juce::String labels[2] = { "Whole track", selectionLabel };
        strip (layout.applyToPills, labels, applyToSelection ? 1 : 0);
    }
    else
    {
        g.setColour (kMutedText);
        g.setFont (designFont (VoiceStyle::juraMedium (11.0f)));
        g.drawText ("Applies to every note on this track  |  Bake writes it in",
                    juce::Rectangle<float> (14.0f, kApplyToRowY, W - 28.0f, kPillHeight), juce::Justification::centredLeft);
    }

    doubleDivider (74.0f);
    rowLabel ("SWING", kGridRowY);
    const juce::String gridLabels[2] = { "1/8 pairs", "1/16 pairs" };
    // Any step count other than 2 lights the 1/16 pill, since the switch has just two states.
    strip (layout.gridPills, gridLabels, settings.stepsPerBeat == 2 ? 0 : 1);
    doubleDivider (118.0f);

    paintKnob (g, layout.knobs[0], Knob::swing, "SWING", accent);
    paintKnob (g, layout.knobs[1], Knob::tighten, "TIGHTEN", accent);
    paintKnob (g, layout.knobs[2], Knob::accent, "ACCENT", accent);
    paintKnob (g, layout.knobs[3], Knob::tail, "TAIL", accent);

    g.setColour (kMutedText);
    g.setFont (VoiceStyle::withGlyphFallback (designFont (VoiceStyle::juraMedium (11.0f)), swingReadout()));
    // Centred under the swing knob, the first in the layout, in a box 30 units wider on each side.
    g.drawText (swingReadout(), juce::Rectangle<float> (layout.knobs[0].getX() - 30.0f, kReadoutY, kKnobSize + 60.0f, 14.0f),
                juce::Justification::centred);

    if (hasChops)
    {
        g.setColour (kChopNote);
        g.setFont (designFont (VoiceStyle::juraMedium (10.0f)));
        g.drawText ("Chops keep their own slice timing", juce::Rectangle<float> (14.0f, H - 60.0f, 240.0f, 14.0f),
                    juce::Justification::centredLeft);
    }

    // The buttons.
    g.setFont (pillFont (true));
    g.setColour (kTrack);
    g.fillRoundedRectangle (layout.cancel, 5.0f);
    g.setColour (kOutline);
    g.drawRoundedRectangle (layout.cancel, 5.0f, 1.0f);
    g.setColour (kLabelText);
    g.drawText ("Cancel", layout.cancel, juce::Justification::centred);

    // Matches the condition in hitAt, so the button is drawn exactly where it can be pressed.
    if (! isSelectionMode())
    {
        // The faded look goes with mouseDown, which takes the press but calls nothing while there
        // are no notes.
        const float alpha = hasNotes ? 1.0f : 0.35f;
        g.setColour (kTrack.withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (layout.bake, 5.0f);
        g.setColour (kOutline.withMultipliedAlpha (alpha));
        g.drawRoundedRectangle (layout.bake, 5.0f, 1.0f);
        g.setColour (kLabelText.withMultipliedAlpha (alpha));
        g.drawText ("Bake", layout.bake, juce::Justification::centred);
    }

    g.setColour (accent);
    g.fillRoundedRectangle (layout.primary, 5.0f);
    g.setColour (juce::Colours::white);
    // The label still uses the semibold font set before Cancel was drawn; a font change between
    // the buttons would alter it as well.
    g.drawText (getPrimaryText(), layout.primary, juce::Justification::centred);
}
