#pragma once

/** The Quantize dialog's parameters, kept by the roll as its last-used settings (not saved with
    the sketch). Grids are divisions per beat: 1, 2, 4 or 8; values below 2 count as 1. */
struct QuantizeSettings
{
    int startGrid = 4;
    bool autoStartGrid = true;
    int endGrid = 4;
    bool autoEndGrid = true;
    /** 0 straight, 1 triplet, 2 each note chooses. */
    int tuplet = 0;
    float startStrength = 0.8f;
    float endStrength = 0.0f;
    /** The note's end does not ride along with its start. */
    bool anchorEnd = false;
    /** The end stays and the note's midpoint keeps its place; never set with anchorEnd. */
    bool anchorMiddle = false;
};
