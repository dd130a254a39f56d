#include "voice/RecordSimplify.h"

void RecordSimplify (Note&, int, int, double, double, double, bool)
{
}
