#pragma once

/** The selection menu's result numbers, shared by the menu built at the right press and the
    roll's answer to it, and the Point tool's one-item Join Points menu. */
namespace SelectionMenuItems
{
enum Item
{
    deleteNotes = 1, arpeggiate = 2, join = 3, tune = 4, ghostNotes = 5, simplifyPitch = 6, changeDesign = 7,
    resetColour = 8, setPitch = 9, unison = 10, flipVertical = 11, flipHorizontal = 12, strum = 13, copyNotes = 14,
    cutNotes = 15, pasteNotes = 16, chop = 20, simplifyExpression = 21, convertToStandardMidi = 22,
    saveAsPattern = 25, timeStretch = 26, duplicate = 51, duplicateLinked = 52, quantize = 53, lfo = 54
};

constexpr int joinPointsItem = 1;
} // namespace SelectionMenuItems
