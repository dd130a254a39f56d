#pragma once

#include "model/DoubleBufferedTable.h"

#include <array>

/** A voice route's transfer curve: 33 outputs for the inputs 0, 1/32 .. 1, double-buffered so the
    voice panel can publish a new curve while the analysis thread reads the old one.

    It starts as the identity in both halves with the second one active. The message thread alone
    publishes and reads the published copy; the analysis thread alone looks up. */
class ResponseCurveLut
{
public:
    static constexpr int kPoints = 33;
    using Table = std::array<float, kPoints>;

    ResponseCurveLut();

    /** Resamples count curve values, evenly spaced over 0..1, into the free half and makes it the
        active one. False, with nothing changed, for fewer than two values or while the reader
        still holds the retired half (the panel publishes again on its next tick). */
    bool publish (const float* values, int count);

    /** The curve's output for x (clamped to 0..1), between the two nearest entries.
        analysis thread: no allocation, no waiting */
    float lookup (float x) noexcept;

    /** The index of the active half, 0 or 1. */
    int getActiveTable() const noexcept { return tables.getActiveIndex(); }

    /** The curve as last published, for the message thread: a print of a finished take shapes
        its routes as the live engine did, without reaching into the analysis thread's halves. */
    const Table& getPublishedCurve() const noexcept { return published; }

private:
    DoubleBufferedTable<Table> tables;
    Table published {};
};
