/*
 * Holds the settings and the rendered points of an LFO laid over part of a pressure, slide or pan
 * curve. Note reads generatedPoints in place of the curve for times from startT to endT, and moves
 * that span when the anchored points move.
 */
#pragma once

#include "model/CurvePoint.h"

#include <utility>

/** An LFO over a span of one expression curve of a note; the anchors index the curve `type` names. */
struct ExprLfo
{
    static constexpr int kPressure = 0;
    static constexpr int kSlide = 1;
    static constexpr int kPan = 2;

    int type = kPressure;
    // Both ends are in note time, and a lookup in Note counts both as inside the span.
    double startT = 0.0;
    double endT = 1.0;
    double startValue = 0.5;
    double endValue = 0.5;
    // An anchor of -1 leaves that end free, so it keeps its stored time when the curve is edited.
    int startAnchor = -1;
    int endAnchor = -1;
    double cycles = 2.0;
    double depth = 2.0;
    bool tied = true;
    bool perpendicular = false;
    CurvePointList shapePoints;
    CurvePointList depthPoints;
    CurvePointList speedPoints;
    CurvePointList generatedPoints;

    ExprLfo() = default;
    ExprLfo (const ExprLfo&) = default;
    ExprLfo& operator= (const ExprLfo&) = default;

    ExprLfo (ExprLfo&& other) noexcept { *this = std::move (other); }

    ExprLfo& operator= (ExprLfo&& other) noexcept
    {
        // Without this test a self-move would reach the clear calls below and empty the record's
        // own lists.
        if (this != &other)
        {
            type = other.type;
            startT = other.startT;
            endT = other.endT;
            startValue = other.startValue;
            endValue = other.endValue;
            startAnchor = other.startAnchor;
            endAnchor = other.endAnchor;
            cycles = other.cycles;
            depth = other.depth;
            tied = other.tied;
            perpendicular = other.perpendicular;
            // the explicit clear keeps "a moved-from record has empty lists" true on every library
            shapePoints = std::move (other.shapePoints);         other.shapePoints.clear();
            depthPoints = std::move (other.depthPoints);         other.depthPoints.clear();
            speedPoints = std::move (other.speedPoints);         other.speedPoints.clear();
            generatedPoints = std::move (other.generatedPoints); other.generatedPoints.clear();
        }
        return *this;
    }
};
