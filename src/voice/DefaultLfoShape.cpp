#include "voice/DefaultLfoShape.h"

CurvePointList defaultLfoShapePoints()
{
    return { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
}
