/*
 * Calls the text functions directly, with no roll or pointer, and compares complete strings. The
 * tests go from the tool buttons' texts, through those composed from state, to the encoding of the
 * middle dot and the slot each zone writes to. A reworded hint has to be changed here and in the
 * hover tests that quote it.
 */
#include "roll/editing/hover/RollHoverTexts.h"

#include <gtest/gtest.h>

#include <string>

// The hover texts as the status line shows them, byte for byte.

namespace
{
using namespace RollHoverTexts;

TEST (RollHoverTexts, EveryToolButtonCarriesItsKey)
{
    ToolButtonInputs in;
    // Only the Stamp button's text uses these two; they are set once and kept through the whole
    // loop.
    in.stampFamily = "Triads";
    in.stampChord = "Minor";

    struct Case
    {
        int button;
        const char* key;
        int rightClickMode;
        const char* expected;
    };

    // Pencil is listed twice because the right-click mode changes its text: with 0 a right drag
    // deletes and a click opens the menu, with 1 a click erases and holding opens the menu.
    const Case cases[] = {
        { 0, "V", 0, "(V) Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RDrag: Delete  |  RClick: Menu  |  Esc: Stop all notes" },
        { 0, "V", 1, "(V) Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RClick: Erase  |  Hold RClick: Menu  |  Esc: Stop all notes" },
        { 1, "P", 0, "(P) Point  |  DblClick: Add pt  |  Shift: XY snap  |  Drag: Highlight  |  RClick: Menu" },
        { 2, "K", 0, "(K) Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete" },
        { 3, "C", 0, "(C) Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free" },
        { 4, "B", 0, "(B) Brush  |  Click+Drag: Paint  |  +RClick: Note lock  |  Ctrl+Q: Reduce pts" },
        { 5, "S", 0, "(S) Stamp [Triads > Minor]  |  Shift+Space/Hold Space: Preview active chord  |  Scroll: Chord  |  "
                     "Ctrl+Scroll: Family  |  Shift+Scroll: Inversion" },
        { 6, "R", 0, "(R) Perform  |  Play then click+drag to record sliding pitch" },
    };

    for (const auto& c : cases)
    {
        in.keyLetter = c.key;
        in.rightClickMode = c.rightClickMode;
        EXPECT_EQ (toolButton (c.button, in), juce::String (c.expected)) << c.button;
    }

    // The letter "R" is still set from the last case, so it is the flag that drops the bracketed
    // key.
    in.hasKey = false;
    EXPECT_EQ (toolButton (6, in), "Perform  |  Play then click+drag to record sliding pitch");
    // Buttons and key actions are numbered differently: button 6 has action 2, and button 2 has
    // action 3. Passing a button's index as an action would name the wrong key.
    EXPECT_EQ (keyActionOfToolButton (6), 2) << "Perform's action";
    EXPECT_EQ (keyActionOfToolButton (2), 3) << "Select's action";
}

TEST (RollHoverTexts, ComposedTexts)
{
    EXPECT_EQ (groove (true, 0.555), "Groove  |  swing 56%  -  click to change or remove");
    EXPECT_EQ (groove (false, 0.555), "Groove  |  swing, accent and feel  (Shift+G)");
    EXPECT_EQ (cue (2), "Cue 2  |  Click to select, drag to move start point");
    EXPECT_EQ (grid (true), "Grid settings  |  Current: Triplet (1/3)");
    EXPECT_EQ (grid (false), "Grid settings  |  Current: Quad (1/4)");
    // The mode in use is named first and the other one second.
    EXPECT_EQ (spaceMode (true), "DAW: Space triggers DAW transport (host-dependent)  |  PLUGIN: Space plays in-plugin preview");
    EXPECT_EQ (spaceMode (false), "PLUGIN: Space plays in-plugin preview  |  DAW: Space triggers DAW transport (host-dependent)");
    EXPECT_EQ (joinLength ("1/2"), "Join length: 1/2  |  Arrows step it; the Join panel has the full ladder");
    // The flag adds the "(Select notes first)" suffix; Ramp below is asked without it.
    EXPECT_EQ (actionButton (7, true),
               "Quantize  |  Open options (Shift+Q)  -  Shift+Click: apply last (Q)  |  (Select notes first)");
    EXPECT_EQ (actionButton (0, false), "Ramp  |  Apply a pitch ramp to selected notes");
    // The arguments are the button, whether the two are swapped, and whether the suffix is wanted.
    // Swapping turns button 0 from horizontal to vertical.
    EXPECT_EQ (flipButton (0, false, false), "Flip Horizontal  |  Reverse note order");
    EXPECT_EQ (flipButton (0, true, false), "Flip Vertical  |  Mirror pitch (up/down)") << "swapped";
    EXPECT_EQ (flipButton (1, false, true), "Flip Vertical  |  Mirror pitch (up/down)  |  (Select notes first)");
    EXPECT_EQ (laneButton (2), "MPE (Y) - Slide / Timbre (CC74)");
    EXPECT_EQ (scale (true, true), "Scale Lock  (On)  |  Click to configure");
    // The second argument is the same as in the line above; turning the first one off changes the
    // name to Highlight as well as the state.
    EXPECT_EQ (scale (false, true), "Scale Highlight  (Off)  |  Click to turn on and configure");
}

TEST (RollHoverTexts, TheLoopMarkerTextsKeepTheirMiddleDots)
{
    // Built from its code point, so the expected texts do not depend on the encoding of this
    // source file.
    const juce::String dot = juce::String::charToString (0x00B7);

    EXPECT_EQ (loopMarker (false, false), "Loop Marker (Disabled)  |  Left-click or drag to enable  " + dot + "  Right-click to toggle");
    // The first argument is whether the marker is enabled, the second whether its position was set
    // by hand.
    EXPECT_EQ (loopMarker (true, true), "Loop End (Manual)  |  Drag to move  " + dot + "  Right-click to disable");
    EXPECT_EQ (loopMarker (true, false), "Loop End (Auto)  |  Drag to set manual position  " + dot + "  Right-click to disable");
    // U+00B7 is the byte pair C2 B7 in UTF-8. Looking at the raw bytes catches a dot that was
    // decoded wrongly and so became two characters.
    EXPECT_NE (std::string (loopMarker (true, true).toRawUTF8()).find ("move  \xc2\xb7  Right"), std::string::npos)
        << "one middle dot between two blanks each side, in UTF-8";
}

TEST (RollHoverTexts, EachZoneWritesItsSlot)
{
    // The first three zones write the canvas slot, the other three the control slot, which hides
    // the canvas text while it is filled.
    EXPECT_EQ (slotOf (Zone::recordChip), Slot::statusHint);
    EXPECT_EQ (slotOf (Zone::scanPanel), Slot::statusHint);
    EXPECT_EQ (slotOf (Zone::pencilEmptyGrid), Slot::statusHint);
    EXPECT_EQ (slotOf (Zone::keyColumnEdge), Slot::hoverHint);
    EXPECT_EQ (slotOf (Zone::loopEndAuto), Slot::hoverHint);
    EXPECT_EQ (slotOf (Zone::lfoEnvelopeEdit), Slot::hoverHint);
}
} // namespace
