// The note menu: a right-click on a note gathers nearly every command the roll offers on notes.
// The click is analysed once (which curve segment and which pitch LFO lie under it), the menu is
// built from that and the roll's state, and its answer reaches handleNoteMenuResult later with
// what the menu was opened on. Nothing is locked while the menu is open: the actions look every
// note up again by id.

#include "roll/commands/RollNoteMenu.h"

#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <cmath>

namespace
{
/** The first segment i with point[i].time <= t <= point[i+1].time, or -1. A click exactly on a
    point's time belongs to the segment that ends there. */
int segmentUnder (const CurvePointList& points, double t)
{
    for (int i = 0; i + 1 < static_cast<int> (points.size()); ++i)
        if (points[(size_t) i].time <= t && t <= points[(size_t) i + 1].time)
            return i;

    return -1;
}

juce::String keyOf (int action)
{
    return KeyBindings::get().getKeyLetter (action);
}

bool isTicked (float opacity, double value)
{
    return std::abs (static_cast<double> (opacity) - value) < 0.01;
}
} // namespace

NoteMenuContext PianoRollEditor::analyseNoteClick (int noteId, float x) const
{
    NoteMenuContext context;
    context.roll = const_cast<PianoRollEditor*> (this);
    context.noteId = noteId;

    const auto* note = findCachedNote (noteId);

    if (note == nullptr)
        return context;

    const double pixelsPerBeat = getPixelsPerBeat();
    const double x0 = beatToX (note->startBeat);
    const double width = note->lengthBeats * pixelsPerBeat;
    const double t = width > 0.0 ? juce::jlimit (0.0, 1.0, (x - x0) / width) : 0.0;
    const auto& points = note->pitchPoints;

    if (points.size() < 2)
    {
        context.lfoFrom = 0;
        context.lfoTo = 1;
        context.noPoints = true;
    }
    else
    {
        const int segment = segmentUnder (points, t);
        context.lfoFrom = segment >= 0 ? segment : 0;
        context.lfoTo = segment >= 0 ? segment + 1 : static_cast<int> (points.size()) - 1;
        context.chopFrom = segment;
        context.chopTo = segment >= 0 ? segment + 1 : -1;
    }

    for (int i = 0; i < static_cast<int> (note->pitchLfos.size()); ++i)
    {
        const auto& lfo = note->pitchLfos[(size_t) i];

        if (lfo.startT <= t && t <= lfo.endT)
        {
            context.lfoIndex = i;
            break;
        }
    }

    return context;
}

juce::PopupMenu PianoRollEditor::buildNoteMenu (const NoteMenuContext& context) const
{
    namespace Item = NoteMenuItem;

    // The focused note counts as selected, once.
    auto selected = selection.selectedNoteIds;
    if (selection.focusNoteId >= 0)
        selected.insert (selection.focusNoteId);

    const int count = std::max (1, static_cast<int> (selected.size()));
    const juce::String n (count);
    const juce::String suffix = count == 1 ? " note" : " notes";
    const auto* clicked = findCachedNote (context.noteId);

    bool anyPoints = clicked != nullptr && ! clicked->pitchPoints.empty();
    bool anyGhosted = false;

    for (const int id : selected)
        if (const auto* note = findCachedNote (id))
        {
            anyPoints = anyPoints || ! note->pitchPoints.empty();
            anyGhosted = anyGhosted || note->ghosted;
        }

    juce::PopupMenu menu;

    if (selection.selectedPoints.size() >= 2)
    {
        menu.addItem (Item::joinPoints, "Join Points  (" + keyOf (KeyBindings::quickJoin) + ")");
        menu.addSeparator();
    }

    menu.addItem (Item::deleteNotes, "Delete " + n + suffix);
    menu.addSeparator();
    menu.addItem (Item::cut, "Cut  (Ctrl+X)");
    menu.addItem (Item::copy, "Copy  (Ctrl+C)");
    menu.addItem (Item::paste, "Paste  (Ctrl+V)", ! aroundGrid.noteClipboard.empty());
    const juce::String duplicateLabel = juce::String ("Duplicate ") + (timeline.rulerRangeActive ? "to Ruler Selection" : "After");
    menu.addItem (Item::duplicate, duplicateLabel);
    menu.addItem (Item::duplicateLinked, duplicateLabel + "  (Smart-Linked)");
    menu.addSeparator();

    if (context.lfoIndex >= 0)
    {
        menu.addItem (Item::editLfo, "Edit LFO...");
        menu.addItem (Item::bakeLfo, "Bake LFO to Points");
        menu.addItem (Item::deleteLfo, "Delete LFO");
        menu.addSeparator();
    }
    else if (context.lfoFrom >= 0)
    {
        menu.addItem (Item::lfo, "LFO...  (Ctrl+L)");
        menu.addSeparator();
    }

    if (clicked != nullptr && clicked->hasChop)
    {
        menu.addItem (Item::editChop, "Edit Chop...");
        menu.addItem (Item::bakeChop, "Bake Chop");
        menu.addItem (Item::deleteChop, "Delete Chop");
    }
    else
    {
        menu.addItem (Item::chop, "Chop...  (Ctrl+" + keyOf (KeyBindings::chop) + ")");
    }

    menu.addSeparator();
    menu.addItem (Item::quantize, "Quantize...  (Shift+Q)");
    menu.addItem (Item::arpeggiate, "Arpeggiate " + n + suffix);

    if (count >= 2)
        menu.addItem (Item::tune, "Tune " + n + " notes (JI)");

    menu.addItem (Item::unison, "Detuned Unison...  (" + keyOf (KeyBindings::unison) + ")");
    menu.addSeparator();
    menu.addItem (Item::setPitch, "Set Pitch...");
    menu.addItem (Item::copyPitch, "Copy Pitch");
    menu.addItem (Item::pastePitch, "Paste Pitch", copiedPitch >= 0.0);
    menu.addItem (Item::simplifyPitch, "Simplify Pitch Points  (Ctrl+Q)");
    menu.addItem (Item::convertVibrato, "Convert vibrato to LFO", anyPoints);
    menu.addItem (Item::polishTake, "Polish Take", anyPoints);
    menu.addItem (Item::alignNoteOn, "Align Note-On  (N)", anyPoints);

    if (anyPoints)
        menu.addItem (Item::convertToStandardMidi, "Convert to Standard MIDI");

    menu.addSeparator();
    menu.addItem (Item::changeDesign, count == 1 ? juce::String ("Change Design...") : "Change Design (" + n + " notes)...");

    if (clicked != nullptr && clicked->hasCustomColours)
        menu.addItem (Item::resetColour, "Reset Color");

    const float opacity = clicked != nullptr ? clicked->opacity : 1.0f;
    juce::PopupMenu opacityMenu;
    opacityMenu.addItem (Item::opacity100, "100%", true, isTicked (opacity, 1.0));
    opacityMenu.addItem (Item::opacity75, "75%", true, isTicked (opacity, 0.75));
    opacityMenu.addItem (Item::opacity50, "50%", true, isTicked (opacity, 0.5));
    opacityMenu.addItem (Item::opacity25, "25%", true, isTicked (opacity, 0.25));
    opacityMenu.addItem (Item::opacity10, "10%", true, isTicked (opacity, 0.1));
    opacityMenu.addSeparator();
    opacityMenu.addItem (Item::resetOpacity, "Reset to Full", opacity < 0.999f);
    menu.addSubMenu ("Opacity", opacityMenu);

    // The ghost label looks at the selected notes only, not at the clicked one.
    menu.addItem (Item::ghost, (anyGhosted ? "Unghost " : "Ghost ") + n + suffix);
    menu.addSeparator();
    // Camera Settings decide whether a right click offers the camera at all.
    if (Settings::get().isCameraRightClickFollow())
    {
        const bool following = tools.followMode == 3 && tools.followNoteId == context.noteId;
        menu.addItem (Item::follow, following ? "Stop Following Note" : "Follow Note");
    }

    menu.addItem (Item::saveAsPattern, "Save as Pattern...");
    return menu;
}

void PianoRollEditor::showNoteContextMenu()
{
    // The request is consumed by the first call: a second one without a new request does nothing.
    // Its note id stays, so the press that asked can tell its menu was opened.
    if (noteMenuRequest.noteId < 0 || noteMenuRequest.open)
        return;

    noteMenuRequest.open = true;
    const auto context = analyseNoteClick (noteMenuRequest.noteId, noteMenuRequest.x);
    const auto mouse = getMousePositionInRoll().value_or (juce::Point<float> (noteMenuRequest.x, 0.0f));

    showRollMenu (buildNoteMenu (context), localPointToGlobal (mouse.roundToInt()), [context] (int itemId)
    {
        if (auto* roll = context.roll.getComponent())
            roll->handleNoteMenuResult (context, itemId);
    });
}
