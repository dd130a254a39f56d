#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

/** One route of the trigger mod matrix: a MIDI source shaped by a curve onto a target. */
struct TriggerModRoute
{
    int En = 1;
    int Src = 0;
    int CC = 1;
    int Tgt = 0;
    int TgtCC = 1;
    bool Ovr = false;
    double Anchor = 0.5;
    int Bind = 0;
    int BndCue = -1;
    CurvePointList Curve;
    double OutMin = -12.0;
    double OutMax = 12.0;
    juce::String name;
};
