// The Note Design panel's presses, its drags and their release. Every edit of notes takes one
// undo step per press, made right before the first change, and applies to the edited note and
// then to the selected notes. The colour square and the hue strip map the pointer through the
// panel's one layout, at the press and while dragging, so the colour never jumps.

#include "roll/panels/design/NoteDesignPanelInput.h"

#include "roll/panels/RollFloatingPanels.h"

#include "model/NoteStore.h"
#include "roll/commands/RollMenuAnswers.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <algorithm>
#include <set>

namespace
{
/** The picker's swatches and the Color tab's palette: (top, bottom) pairs. */
constexpr juce::uint32 kSwatchPairs[6][2] { { 0xFF4ADE80, 0xFF16A34A }, { 0xFF60A5FA, 0xFF1D4ED8 },
                                            { 0xFFA78BFA, 0xFF7C3AED }, { 0xFFFBBF24, 0xFFD97706 },
                                            { 0xFFF87171, 0xFFDC2626 }, { 0xFF67E8F9, 0xFF0891B2 } };
// The order is the layout's swatch order. The painting keeps the same eight colours in its own
// table, so a change here without the same change there makes a press set another colour than the
// one shown.
constexpr juce::uint32 kPointSwatches[8] { 0xFFFBBF24, 0xFFEF4444, 0xFF22C55E, 0xFF60A5FA,
                                           0xFFA78BFA, 0xFF67E8F9, 0xFFF472B6, 0xFFF1F5F9 };
// Source button k writes code kMappingCodes[k] to the notes, so the third button writes 4. Code 0
// means expression colouring is off, which is why it has no entry here.
constexpr int kMappingCodes[6] { 1, 3, 4, 5, 6, 7 };
constexpr juce::uint32 kCustomPointColour = 0xFFFBBF24;
/** A new stop never lands on the bar's ends: those belong to dragged stops. */
constexpr float kNewStopLow = 0.01f, kNewStopHigh = 0.99f;
/** A stop within this of a position is the stop at that position. */
constexpr float kSameStop = 0.001f;

// A t of 0 gives a and a t of 1 gives b. The caller works out t as the share of the way between
// two neighbouring stops.
juce::uint32 interpolate (juce::uint32 a, juce::uint32 b, float t)
{
    return juce::Colour (a).interpolatedWith (juce::Colour (b), t).getARGB();
}

// The sort is stable, so stops at equal positions keep their relative order. Every caller that
// sorts must look its selected stop up again afterwards, since the index may have moved.
void sortStops (std::vector<GradientStop>& stops)
{
    std::stable_sort (stops.begin(), stops.end(), [] (const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
}

// Returns the first match in list order, or -1 when nothing lies within kSameStop. The colour test
// tells two stops at one position apart, as when one is dragged over another.
int findStop (const std::vector<GradientStop>& stops, float position, juce::uint32 colour, bool matchColour)
{
    for (int i = 0; i < static_cast<int> (stops.size()); ++i)
        if (std::abs (stops[(size_t) i].position - position) <= kSameStop && (! matchColour || stops[(size_t) i].colour == colour))
            return i;

    return -1;
}
} // namespace

// Collects the editor state that changes the panel's geometry and computes the rectangles from it.
// Presses, drags and painting all come through here, so a control is hit exactly where it is
// drawn. The result is a snapshot: once an edit changes the stops or the saved lists, it no longer
// describes them.
NoteDesignPanelLayout NoteDesignPanelInput::layoutFor (PianoRollEditor& roll)
{
    NoteDesignPanelLayout::Inputs in;
    in.tab = roll.floatingPanels.noteDesign.designTab;
    in.scroll = roll.panels.noteDesignScroll;
    in.gradient = roll.noteDesignEdit.gradientMode;
    in.savedDesignCount = static_cast<int> (roll.tools.savedDesigns.size());
    in.designNaming = roll.textEntry.designNameEntry;
    in.presetCount = static_cast<int> (roll.design.gradientPresets.size());
    in.gradientNaming = roll.textEntry.gradientNameEntry;
    in.savedGradientCount = static_cast<int> (roll.tools.savedExprGradients.size());

    // Without a cached note the note's fields keep their defaults and no stop positions are
    // passed.
    if (const auto* note = roll.findCachedNote (roll.noteDesignEdit.targetNoteId))
    {
        in.customPointColour = note->hasPointColour;
        in.colouringCode = note->exprColourMode;

        // Positions go in by stop order, so handle k of the layout belongs to stop k of
        // shownStops. The press and the painting both index the two lists with the same k.
        for (const auto& stop : shownStops (roll))
            in.stopPositions.push_back (stop.position);
    }

    return NoteDesignPanelLayout::compute (roll.getNoteDesignPanelBounds().toFloat(), Settings::get().getUiScale(), in);
}

// The edited note comes first and is skipped in the selection, so it is not written twice. With
// note 7 edited and 3, 7 and 9 selected, the result is 7 followed by 3 and 9. A target of -1
// leaves the selection alone, and the list may be empty.
std::vector<int> NoteDesignPanelInput::targets (PianoRollEditor& roll)
{
    std::vector<int> ids;

    if (roll.noteDesignEdit.targetNoteId >= 0)
        ids.push_back (roll.noteDesignEdit.targetNoteId);

    for (const int id : roll.selection.selectedNoteIds)
        if (id != roll.noteDesignEdit.targetNoteId)
            ids.push_back (id);

    return ids;
}

// The note's own stops win over its preset, and a preset index outside the list, such as -1,
// yields nothing. The result is a copy: callers change it freely and hand it to setStopsOnTargets,
// as changing it alone leaves the note as it was.
std::vector<GradientStop> NoteDesignPanelInput::shownStops (PianoRollEditor& roll)
{
    const auto* note = roll.findCachedNote (roll.noteDesignEdit.targetNoteId);

    if (note == nullptr)
        return {};

    if (! note->gradientStops.empty())
        return note->gradientStops;

    if (juce::isPositiveAndBelow (note->exprGradient, static_cast<int> (roll.design.gradientPresets.size())))
        return roll.design.gradientPresets[(size_t) note->exprGradient].stops;

    return {};
}

void NoteDesignPanelInput::saveNamed (PianoRollEditor& roll, bool gradient)
{
    auto& entry = roll.textEntry;
    // This is a reference into the entry state, so the clear at the end empties the real field.
    // The trimmed text is a separate copy and survives it.
    auto& text = gradient ? entry.gradientNameText : entry.designNameText;
    const auto typed = text.trim();
    auto& tools = roll.tools;

    if (gradient)
    {
        // A name of blanks counts as no name and gets a number one above the current count, so the
        // third gradient saved becomes "Gradient 3". The stops are stored by value and stay as
        // they are when the note's stops change later.
        tools.savedExprGradients.push_back (
            { typed.isNotEmpty() ? typed : "Gradient " + juce::String (tools.savedExprGradients.size() + 1), shownStops (roll) });
    }
    else
    {
        const auto& edit = roll.noteDesignEdit;
        // The lower colour is kept even for a solid design. The flag is stored as 1 or 0, and a
        // press on the saved row reads any other value than 0 as a gradient.
        tools.savedDesigns.push_back ({ typed.isNotEmpty() ? typed : "Design " + juce::String (tools.savedDesigns.size() + 1),
                                        edit.colourA, edit.colourB, edit.gradientMode ? 1 : 0 });
    }

    (gradient ? entry.gradientNameEntry : entry.designNameEntry) = false;
    text.clear();
}

// Takes no undo step itself, so each caller must push one before calling. Dragging relies on this:
// it calls here on every move but wants a single step. The cache is refreshed at the end because
// shownStops reads the cached note.
void NoteDesignPanelInput::setStopsOnTargets (PianoRollEditor& roll, const std::vector<GradientStop>& stops)
{
    for (const int id : targets (roll))
        roll.noteStore->setGradientStops (id, stops);

    roll.syncNoteCache();
}

// Decides whether the picker colours a gradient stop or the working design. The index is checked
// against the stops shown now, so both -1 and an index past the end of a shortened list fall back
// to the working design.
bool NoteDesignPanelInput::picksIntoStop (PianoRollEditor& roll)
{
    const auto& panel = roll.floatingPanels.noteDesign;
    return panel.designTab == 2 && juce::isPositiveAndBelow (panel.selectedStopIndex, static_cast<int> (shownStops (roll).size()));
}

// Runs at the press on the square or the hue strip and again on each move of the drag. Apart from
// the stop case it touches only the working colours: the notes get those when Apply is pressed.
void PianoRollEditor::applyPickedColourToSelection()
{
    tools.autoColor = false;
    // Alpha is fixed at 1, so whatever the picker produces is opaque.
    const auto colour = juce::Colour::fromHSV (design.pickerHue, design.pickerSaturation, design.pickerBrightness, 1.0f).getARGB();

    // On the Expression tab with a stop selected the colour goes to that stop of the notes; the
    // press that started the pick took the undo step.
    if (NoteDesignPanelInput::picksIntoStop (*this))
    {
        auto stops = NoteDesignPanelInput::shownStops (*this);
        // picksIntoStop has just checked the index against these same stops, so it is in range
        // here.
        stops[(size_t) floatingPanels.noteDesign.selectedStopIndex].colour = colour;
        NoteDesignPanelInput::setStopsOnTargets (*this, stops);
        return;
    }

    (noteDesignEdit.editedColour == 1 && noteDesignEdit.gradientMode ? noteDesignEdit.colourB : noteDesignEdit.colourA) = colour;
}

//==================================================================================================
void NoteDesignPanelInput::cancel (PianoRollEditor& roll)
{
    // Only closes the panel. It takes nothing back, so edits that the Style and Expression tabs
    // have already written to the notes remain.
    roll.panels.noteDesignPanelOpen = false;
    // With -1 there is no edited note: targets leaves it out and apply returns at once.
    roll.noteDesignEdit.targetNoteId = -1;
}

// The order of the tests matters. A press outside the card closes the panel and is still consumed.
// The fixed controls come next, and the tab's scrolling content is asked last, and only inside its
// band. A closed panel lets the press pass. A press inside the card that hits no control is
// consumed as handledQuietly.
NoteDesignPanelInput::PressOutcome NoteDesignPanelInput::press (PianoRollEditor& roll, const RollPress& press)
{
    if (! roll.panels.noteDesignPanelOpen)
        return PressOutcome::passed;

    // Computed once, from the state before this press changes anything. All hit tests below use
    // it.
    const auto l = layoutFor (roll);
    const juce::Point<float> at (press.x, press.y);
    auto& edit = roll.noteDesignEdit;
    auto& panel = roll.floatingPanels.noteDesign;

    const auto close = [&roll] { cancel (roll); };

    // Moves the picker's marks onto a colour by splitting it into hue, saturation and brightness.
    // It writes no colour back, so neither the working design nor a note changes.
    const auto pickerTakes = [&roll] (juce::uint32 argb)
    {
        const juce::Colour c (argb);
        roll.design.pickerHue = c.getHue();
        roll.design.pickerSaturation = c.getSaturation();
        roll.design.pickerBrightness = c.getBrightness();
    };

    // The choice of the lower colour outlives a switch to Solid, so editedColour may still be 1
    // there. Testing gradientMode as well makes Solid edit the top colour.
    const auto editedColour = [&edit] { return edit.editedColour == 1 && edit.gradientMode ? edit.colourB : edit.colourA; };

    if (! l.panel.contains (at))
    {
        close();
        return PressOutcome::handled;
    }

    if (l.defaultSwitch.contains (at))
    {
        // Flipped first, because the branch below acts on the new state. The undo step is pushed
        // in both directions, as each of them writes to the notes.
        roll.tools.autoColor = ! roll.tools.autoColor;
        roll.noteStore->pushUndo();
        const auto affected = targets (roll);

        if (roll.tools.autoColor)
        {
            // The pen's colours once it has been set, else the theme's accent over its 1 / 1.3 shade.
            const auto accent = ThemeStore::get().getAccent();
            // Each channel is divided and the fraction cut off, so 255 becomes 196.
            const auto shade = [] (juce::uint8 v) { return static_cast<juce::uint8> (v / 1.3f); };
            const auto a = roll.design.noteDesignEnabled ? roll.design.designColourA : accent.getARGB();
            const auto b = roll.design.noteDesignEnabled
                               ? roll.design.designColourB
                               : juce::Colour (shade (accent.getRed()), shade (accent.getGreen()), shade (accent.getBlue()), accent.getAlpha()).getARGB();

            for (const int id : affected)
            {
                // Going back to the default replaces the colours, marks the note as a default one,
                // turns expression colouring off and removes the note's own stops. The mark is
                // what apply looks for later when it carries a new design on to other default
                // notes.
                roll.noteStore->setCustomColours (id, a, b);
                roll.noteStore->setDesignDefault (id, true);
                roll.noteStore->setExprColouring (id, 0, 0);
                roll.noteStore->setGradientStops (id, {});
            }

            // The working design takes the same colours, so Apply right after this switch would
            // not bring the old ones back. Equal colours count as solid.
            edit.colourA = a;
            edit.colourB = b;
            edit.gradientMode = a != b;
            pickerTakes (a);
        }
        else
        {
            // Only the mark goes. No colour is written here, but the notes no longer follow a
            // design applied elsewhere.
            for (const int id : affected)
                roll.noteStore->setDesignDefault (id, false);
        }

        roll.syncNoteCache();
        return PressOutcome::handled;
    }

    for (int i = 0; i < 3; ++i)
        if (l.tabs[(size_t) i].contains (at))
        {
            panel.designTab = i;
            // A stop index means something only on the Expression tab, and the scroll offset
            // belongs to the old tab's content, so both start afresh. Pressing the current tab
            // does the same.
            panel.selectedStopIndex = -1;
            roll.panels.noteDesignScroll = 0.0f;
            return PressOutcome::handled;
        }

    if (l.square.contains (at))
    {
        // A stop recolour is one undo step from its press, however long the drag that follows.
        if (picksIntoStop (roll))
            roll.noteStore->pushUndo();

        // The pair arrives as saturation and then brightness. The hue stays, since the square
        // covers a single hue.
        std::tie (roll.design.pickerSaturation, roll.design.pickerBrightness) = l.squareValues (at);
        roll.applyPickedColourToSelection();
        panel.designSquareDrag = true;
        return PressOutcome::handled;
    }

    if (l.hueStrip.contains (at))
    {
        // The step is taken only when a note's stop is about to change. Picking into the working
        // design alters no note, so it leaves no step.
        if (picksIntoStop (roll))
            roll.noteStore->pushUndo();

        // Only the height of the pointer counts on the strip. Saturation and brightness stay as
        // they were.
        roll.design.pickerHue = l.hueValue (at.y);
        roll.applyPickedColourToSelection();
        panel.designHueDrag = true;
        return PressOutcome::handled;
    }

    if (l.solidButton.contains (at) || l.gradientButton.contains (at))
    {
        // One test serves both buttons, and the mode is simply whether the Gradient one was hit.
        // colourB is left alone, so going to Solid and back restores the lower colour.
        edit.gradientMode = l.gradientButton.contains (at);
        roll.tools.autoColor = false;
        return PressOutcome::handled;
    }

    // Top and Bottom count only while a gradient is edited. The picker then jumps to the chosen
    // colour, so the next drag starts from it.
    if (edit.gradientMode && (l.topButton.contains (at) || l.bottomButton.contains (at)))
    {
        edit.editedColour = l.bottomButton.contains (at) ? 1 : 0;
        pickerTakes (editedColour());
        return PressOutcome::handled;
    }

    // Leaves gradientMode as it is. In Solid mode the pair's lower colour is remembered but not
    // shown, and Apply writes the upper one to both places.
    const auto takePair = [&] (int k)
    {
        edit.colourA = kSwatchPairs[k][0];
        edit.colourB = kSwatchPairs[k][1];
        pickerTakes (editedColour());
        roll.tools.autoColor = false;
    };

    for (int k = 0; k < static_cast<int> (l.swatches.size()); ++k)
        if (l.swatches[(size_t) k].contains (at))
        {
            takePair (k);
            return PressOutcome::handled;
        }

    if (l.cancelButton.contains (at))
    {
        close();
        return PressOutcome::handled;
    }

    if (l.applyButton.contains (at))
    {
        // Apply must come before the close, which resets the edited note's id that apply starts
        // from.
        apply (roll);
        close();
        return PressOutcome::handled;
    }

    // Content can be scrolled so that its rectangles lie beyond the band, where they are not
    // painted. This stops a press there from reaching a control nobody can see.
    if (! l.contentBand.contains (at))
        return PressOutcome::handledQuietly;

    // The Expression tab gets the whole press instead of a point, as it has to tell the right
    // button from the left.
    switch (panel.designTab)
    {
        case 0:  return pressColourTab (roll, l, at);
        case 1:  return pressStyleTab (roll, l, at);
        default: return pressExpressionTab (roll, l, press);
    }
}

// Changes the working design, the name entry and the list of saved designs, never a note. That is
// why nothing here pushes an undo step.
NoteDesignPanelInput::PressOutcome NoteDesignPanelInput::pressColourTab (PianoRollEditor& roll, const NoteDesignPanelLayout& l, juce::Point<float> at)
{
    auto& edit = roll.noteDesignEdit;

    for (int k = 0; k < NoteDesignPanelLayout::kSwatchPairs; ++k)
        if (l.palette[(size_t) k].contains (at))
        {
            edit.colourA = kSwatchPairs[k][0];
            edit.colourB = kSwatchPairs[k][1];
            // The picker follows the lower colour only if that one is being edited in gradient
            // mode, the same rule as for the quick swatches.
            const juce::Colour c (edit.editedColour == 1 && edit.gradientMode ? edit.colourB : edit.colourA);
            roll.design.pickerHue = c.getHue();
            roll.design.pickerSaturation = c.getSaturation();
            roll.design.pickerBrightness = c.getBrightness();
            roll.tools.autoColor = false;
            return PressOutcome::handled;
        }

    if (l.designSaveButton.contains (at))
    {
        // The button opens the name entry and closes it again. The text is cleared both ways, so
        // an abandoned name does not come back.
        roll.textEntry.designNameEntry = ! roll.textEntry.designNameEntry;
        roll.textEntry.designNameText.clear();
        return PressOutcome::handled;
    }

    if (roll.textEntry.designNameEntry && l.designConfirmButton.contains (at))
    {
        saveNamed (roll, false);
        return PressOutcome::handled;
    }

    for (int k = 0; k < static_cast<int> (l.savedDesignRows.size()); ++k)
    {
        // The delete box is tested before its row, so a press where the two overlap deletes the
        // design instead of loading it. Returning straight after the erase matters, since the
        // remaining rectangles still describe the longer list.
        if (l.savedDesignDeletes[(size_t) k].contains (at))
        {
            roll.tools.savedDesigns.erase (roll.tools.savedDesigns.begin() + k);
            return PressOutcome::handled;
        }

        if (l.savedDesignRows[(size_t) k].contains (at))
        {
            const auto& saved = roll.tools.savedDesigns[(size_t) k];
            edit.colourA = saved.colourA;
            edit.colourB = saved.colourB;
            edit.gradientMode = saved.gradient != 0;
            const juce::Colour c (edit.editedColour == 1 && edit.gradientMode ? edit.colourB : edit.colourA);
            roll.design.pickerHue = c.getHue();
            roll.design.pickerSaturation = c.getSaturation();
            roll.design.pickerBrightness = c.getBrightness();
            roll.tools.autoColor = false;
            return PressOutcome::handled;
        }
    }

    return PressOutcome::handledQuietly;
}

// Unlike the colours of the working design, these edits reach the notes at the press, without
// Apply. Each branch that hits a control pushes its own undo step first.
NoteDesignPanelInput::PressOutcome NoteDesignPanelInput::pressStyleTab (PianoRollEditor& roll, const NoteDesignPanelLayout& l, juce::Point<float> at)
{
    const auto* note = roll.findCachedNote (roll.noteDesignEdit.targetNoteId);

    if (note == nullptr)
        return PressOutcome::handledQuietly;

    const auto affected = targets (roll);

    if (l.lineWidthSlider.contains (at))
    {
        // The drag that may follow writes more widths without a further step, so one undo returns
        // to the width before the press.
        roll.noteStore->pushUndo();
        const float width = RollInputMath::sliderToLineWidth (RollInputMath::sliderFraction (at.x, l.lineWidthSlider));

        for (const int id : affected)
            roll.noteStore->setLineWidth (id, width);

        roll.floatingPanels.noteDesign.lineWidthDrag = true;
        roll.syncNoteCache();
        return PressOutcome::handled;
    }

    if (l.lineWidthSwitch.contains (at))
    {
        roll.noteStore->pushUndo();
        // A negative width means the note follows the roll's global factor. A note at -1 gets the
        // present factor as its own width, and one at 2.0 goes to -1. The edited note's state
        // decides for all the notes, so mixed widths end up alike.
        const float width = note->lineWidth < 0.0f ? roll.view.noteWidthFactor : -1.0f;

        for (const int id : affected)
            roll.noteStore->setLineWidth (id, width);

        roll.syncNoteCache();
        return PressOutcome::handled;
    }

    // Every point colour button ends here, so each press is one undo step for all the notes. When
    // custom is false the colour argument is ignored and the note's own colour is cleared.
    const auto setPointColour = [&] (bool custom, juce::uint32 colour)
    {
        roll.noteStore->pushUndo();

        for (const int id : affected)
        {
            if (custom)
                roll.noteStore->setPointColour (id, colour);
            else
                roll.noteStore->clearPointColour (id);
        }

        roll.syncNoteCache();
        return PressOutcome::handled;
    };

    if (l.pointAutoButton.contains (at))
        return setPointColour (false, 0);

    if (l.pointCustomButton.contains (at))
        return setPointColour (true, kCustomPointColour);

    for (int k = 0; k < static_cast<int> (l.pointSwatches.size()); ++k)
        if (l.pointSwatches[(size_t) k].contains (at))
            return setPointColour (true, kPointSwatches[k]);

    return PressOutcome::handledQuietly;
}

// Edits are written to the notes at once, and the tests run from the outermost choice inwards: on
// or off, then the source, then presets and stops, then the saved gradients. The two numbers below
// are copied out of the cached note before any edit refreshes the cache.
NoteDesignPanelInput::PressOutcome NoteDesignPanelInput::pressExpressionTab (PianoRollEditor& roll, const NoteDesignPanelLayout& l, const RollPress& press)
{
    const auto* note = roll.findCachedNote (roll.noteDesignEdit.targetNoteId);
    const juce::Point<float> at (press.x, press.y);

    if (note == nullptr)
        return PressOutcome::handledQuietly;

    const int code = note->exprColourMode;
    const int gradientIndex = note->exprGradient;
    const auto affected = targets (roll);
    auto& panel = roll.floatingPanels.noteDesign;

    // Writes both values together, so a caller that changes just one must pass the current value
    // of the other. It neither pushes an undo step nor refreshes the cache.
    const auto setColouring = [&] (int newCode, int newIndex)
    {
        for (const int id : affected)
            roll.noteStore->setExprColouring (id, newCode, newIndex);
    };

    if (l.exprOffButton.contains (at) || l.exprOnButton.contains (at))
    {
        roll.noteStore->pushUndo();

        if (l.exprOffButton.contains (at))
        {
            // Turning it off also sets the preset index to 0, but leaves the note's own stops in
            // place. Turning it on starts with code 1 and keeps the index.
            setColouring (0, 0);
            roll.tools.autoColor = false;
        }
        else
        {
            setColouring (1, gradientIndex);
        }

        roll.syncNoteCache();
        return PressOutcome::handled;
    }

    // With colouring off, the controls below do not respond, including the list of saved
    // gradients.
    if (code == 0)
        return PressOutcome::handledQuietly;

    for (int k = 0; k < static_cast<int> (l.mappingButtons.size()); ++k)
        if (l.mappingButtons[(size_t) k].contains (at))
        {
            roll.noteStore->pushUndo();
            setColouring (kMappingCodes[k], gradientIndex);
            roll.syncNoteCache();
            return PressOutcome::handled;
        }

    if (l.relativeButton.contains (at) || l.globalButton.contains (at))
    {
        // This is a setting of the tools and not of a note, so it needs no undo step.
        roll.tools.exprPitchGlobal = l.globalButton.contains (at);
        return PressOutcome::handled;
    }

    if (l.ccLaneRow.contains (at))
    {
        // The set includes the edited note itself, since targets puts it first. The menu gets
        // screen coordinates, hence the conversion of the press point.
        const NoteIdSet others (affected.begin(), affected.end());
        RollMenuAnswers::showDesignLaneMenu (roll, note->id, others, roll.localPointToGlobal (at.toInt()));
        return PressOutcome::handledQuietly;
    }

    for (int k = 0; k < static_cast<int> (l.presetButtons.size()); ++k)
        if (l.presetButtons[(size_t) k].contains (at))
        {
            // The notes keep their own copy of the preset's stops, which leaves their preset at
            // -1: a later change to the presets never reaches them.
            roll.noteStore->pushUndo();
            // The index has to be written before the stops. The other way round, k would replace
            // the -1 that setting the stops leaves behind.
            setColouring (code, k);
            setStopsOnTargets (roll, roll.design.gradientPresets[(size_t) k].stops);
            panel.selectedStopIndex = -1;
            roll.tools.autoColor = false;
            roll.syncNoteCache();
            return PressOutcome::handled;
        }

    // A working copy that the branches below change and then write to every target note, so all of
    // them end up with the edited note's gradient.
    auto stops = shownStops (roll);

    if (! stops.empty())
    {
        if (l.resetStopsButton.contains (at))
        {
            roll.noteStore->pushUndo();
            // Here the stops go first and the index second, so the notes end at preset 0.
            // shownStops then finds no own stops and shows the first preset.
            setStopsOnTargets (roll, {});
            setColouring (code, 0);
            roll.syncNoteCache();
            return PressOutcome::handled;
        }

        // The handles are tested before the bar, so a press where they overlap picks up the
        // existing stop instead of adding one.
        for (int k = 0; k < static_cast<int> (l.stopHandles.size()); ++k)
        {
            if (! l.stopHandles[(size_t) k].contains (at))
                continue;

            if (press.right())
            {
                // A gradient needs its two ends.
                if (stops.size() > 2)
                {
                    roll.noteStore->pushUndo();
                    stops.erase (stops.begin() + k);
                    // Removing a stop shifts the later ones down by one, so the old selection
                    // could point at a different stop.
                    panel.selectedStopIndex = -1;
                    setStopsOnTargets (roll, stops);
                }

                return PressOutcome::handled;
            }

            panel.selectedStopIndex = k;
            panel.gradientStopDrag = true;
            roll.tools.autoColor = false;
            const juce::Colour c (stops[(size_t) k].colour);
            roll.design.pickerHue = c.getHue();
            roll.design.pickerSaturation = c.getSaturation();
            roll.design.pickerBrightness = c.getBrightness();
            // The undo step waits for the first move of the drag. A click that merely selects a
            // stop changes no note and so leaves no step.
            panel.stopDragUndoPushed = false;
            return PressOutcome::handled;
        }

        if (l.stopBar.contains (at))
        {
            // A press at 0.004 of the bar puts the stop at 0.01.
            const float position = juce::jlimit (kNewStopLow, kNewStopHigh, l.barPosition (at.x));
            // White stands only if there are fewer than two stops, when there is nothing to blend
            // between.
            juce::uint32 colour = 0xFFFFFFFF;

            if (stops.size() >= 2)
            {
                sortStops (stops);
                // Finds the first stop at or after the new position, which needs the list sorted.
                // Before the first stop or past the last one, the nearest end's colour is taken.
                auto after = std::find_if (stops.begin(), stops.end(), [position] (const GradientStop& s) { return s.position >= position; });

                if (after == stops.begin())
                    colour = after->colour;
                else if (after == stops.end())
                    colour = stops.back().colour;
                else
                {
                    const auto& before = *(after - 1);
                    const float span = after->position - before.position;
                    // Between stops at 0.2 and 0.6 a press at 0.3 gives a share of 0.25, so the
                    // new stop has the colour the bar already showed there. A span of zero takes
                    // the earlier colour instead of dividing by it.
                    colour = interpolate (before.colour, after->colour, span > 0.0f ? (position - before.position) / span : 0.0f);
                }
            }

            roll.noteStore->pushUndo();
            stops.push_back ({ position, colour });
            sortStops (stops);
            // The new stop was added at the end and then sorted into place, so its index must be
            // looked up. Being selected, it is the one the picker recolours next.
            panel.selectedStopIndex = findStop (stops, position, colour, false);
            setStopsOnTargets (roll, stops);
            return PressOutcome::handled;
        }
    }

    // From here on the branches do not depend on there being stops, as they lie outside the block
    // above.
    if (l.gradientSaveButton.contains (at))
    {
        roll.textEntry.gradientNameEntry = ! roll.textEntry.gradientNameEntry;
        roll.textEntry.gradientNameText.clear();
        return PressOutcome::handled;
    }

    if (roll.textEntry.gradientNameEntry && l.gradientConfirmButton.contains (at))
    {
        saveNamed (roll, true);
        return PressOutcome::handled;
    }

    for (int k = 0; k < static_cast<int> (l.savedGradientRows.size()); ++k)
    {
        // As with the designs, the delete box goes before the row, and the loop is left as soon as
        // the list has changed.
        if (l.savedGradientDeletes[(size_t) k].contains (at))
        {
            roll.tools.savedExprGradients.erase (roll.tools.savedExprGradients.begin() + k);
            return PressOutcome::handled;
        }

        if (l.savedGradientRows[(size_t) k].contains (at))
        {
            // The selected index belonged to the old stops and is dropped before the new ones
            // arrive. The source code of the colouring stays as it is.
            roll.noteStore->pushUndo();
            panel.selectedStopIndex = -1;
            setStopsOnTargets (roll, roll.tools.savedExprGradients[(size_t) k].stops);
            return PressOutcome::handled;
        }
    }

    return PressOutcome::handledQuietly;
}

// Carries the working design to three places: the target notes, the pen, and the other notes still
// marked as default. It does nothing if the edited note has gone.
void NoteDesignPanelInput::apply (PianoRollEditor& roll)
{
    auto& edit = roll.noteDesignEdit;

    if (edit.targetNoteId < 0 || roll.findCachedNote (edit.targetNoteId) == nullptr)
        return;

    const auto a = edit.colourA;
    // A solid design is stored as the same colour twice, whatever colourB still holds.
    const auto b = edit.gradientMode ? edit.colourB : a;
    const auto affected = targets (roll);

    // One step back puts the colours back, not the edit made before the panel opened.
    roll.noteStore->pushUndo();
    roll.noteStore->beginBatch();

    for (const int id : affected)
        roll.noteStore->setCustomColours (id, a, b);

    auto& pen = roll.design;
    // The pen is now set, so the Default switch uses these colours from here on instead of the
    // theme's accent.
    pen.designColourA = a;
    pen.designColourB = b;
    pen.designGradient = a != b;
    pen.noteDesignEnabled = true;

    // The loop walks a copy because it writes to the store as it goes. Notes already coloured
    // above are skipped. The default mark is set after the colours, so these notes go on following
    // the next design applied.
    for (const auto& note : roll.noteStore->copyNotes())
        if (note.designDefault && std::find (affected.begin(), affected.end(), note.id) == affected.end())
        {
            roll.noteStore->setCustomColours (note.id, a, b);
            roll.noteStore->setDesignDefault (note.id, true);
        }

    // The batch closes before the cache is refreshed, and the edited note's design is adopted
    // last, once both are done.
    roll.noteStore->endBatch();
    roll.syncNoteCache();
    roll.adoptNoteDesign (edit.targetNoteId);
}

//==================================================================================================
bool NoteDesignPanelInput::drag (PianoRollEditor& roll, const RollPress& press)
{
    // Continues whichever drag the press started and returns false if there is none, or if the
    // panel has been closed. At most one branch runs per move.
    auto& panel = roll.floatingPanels.noteDesign;

    if (! roll.panels.noteDesignPanelOpen || ! panel.isAnyDragActive())
        return false;

    // Computed afresh on every move, because a dragged stop shifts its own handle and the layout
    // depends on the stop positions.
    const auto l = layoutFor (roll);
    const juce::Point<float> at (press.x, press.y);

    if (panel.designSquareDrag)
    {
        std::tie (roll.design.pickerSaturation, roll.design.pickerBrightness) = l.squareValues (at);
        roll.applyPickedColourToSelection();
    }
    else if (panel.designHueDrag)
    {
        roll.design.pickerHue = l.hueValue (at.y);
        roll.applyPickedColourToSelection();
    }
    else if (panel.lineWidthDrag)
    {
        // The same mapping as at the press. The press has already taken the undo step, so none is
        // pushed here.
        const float width = RollInputMath::sliderToLineWidth (RollInputMath::sliderFraction (at.x, l.lineWidthSlider));

        for (const int id : targets (roll))
            roll.noteStore->setLineWidth (id, width);

        roll.syncNoteCache();
    }
    else if (panel.gradientStopDrag)
    {
        auto stops = shownStops (roll);

        if (juce::isPositiveAndBelow (panel.selectedStopIndex, static_cast<int> (stops.size())))
        {
            // Read before the sort, since it is what identifies the dragged stop among others at
            // the same position.
            const auto colour = stops[(size_t) panel.selectedStopIndex].colour;
            const float position = l.barPosition (at.x);

            // The flag was cleared at the press, so the first move takes the step and the later
            // ones skip it.
            if (! panel.stopDragUndoPushed)
            {
                roll.noteStore->pushUndo();
                panel.stopDragUndoPushed = true;
            }

            // Stops may cross. With stops at 0.2, 0.5 and 0.8, moving the middle one to 0.9 sorts
            // it to the end, and findStop changes the selected index from 1 to 2, so the next move
            // still holds the same stop.
            stops[(size_t) panel.selectedStopIndex].position = position;
            sortStops (stops);
            panel.selectedStopIndex = findStop (stops, position, colour, true);
            setStopsOnTargets (roll, stops);
        }
    }

    roll.repaintRoll();
    return true;
}

// Ends the drag and nothing more, as the values were written on each move. False tells the caller
// that the panel had no drag to finish. The open flag is not asked, so a drag also ends after the
// panel has closed.
bool NoteDesignPanelInput::release (PianoRollEditor& roll)
{
    auto& panel = roll.floatingPanels.noteDesign;

    if (! panel.isAnyDragActive())
        return false;

    panel.designSquareDrag = panel.designHueDrag = panel.lineWidthDrag = panel.gradientStopDrag = false;
    roll.repaintRoll();
    return true;
}

//==================================================================================================
// The roll's own entry.

PianoRollEditor::PressOutcome PianoRollEditor::pressNoteDesignPanel (const RollPress& press)
{
    return NoteDesignPanelInput::press (*this, press);
}
