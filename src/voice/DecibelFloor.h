#pragma once

/** 20 · log10 (gain), or floorDb when the gain is silent or its level lies below the floor:
    readouts and knobs never show minus infinity. */
float gainToDecibelsFloor (float gain, float floorDb) noexcept;
