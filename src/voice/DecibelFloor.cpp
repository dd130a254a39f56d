/*
 * Converts linear gain to decibels; zero, negative and NaN gains return the floor before log10
 * runs.
 */
#include "voice/DecibelFloor.h"

#include <cmath>

float gainToDecibelsFloor (float gain, float floorDb) noexcept
{
    if (! (gain > 0.0f))
        return floorDb;

    const float db = 20.0f * std::log10 (gain);
    return db > floorDb ? db : floorDb;
}
