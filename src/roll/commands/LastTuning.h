#pragma once

/** The tuning the roll remembers from the last apply of a Tune dialog (notes or points), which the
    tune key applies again without a dialog. Lives as long as the roll; not saved with the sketch. */
struct LastTuning
{
    bool applied = false;
    /** Into the preset tunings followed by the custom tunings. */
    int tuningIndex = 0;
    /** Pitch class 0..11 (0 = C). */
    int rootIndex = 0;
    double referenceHz = 440.0;
    /** The dialog's Auto root was off: the root is always rootIndex. */
    bool fixedRoot = false;
};
