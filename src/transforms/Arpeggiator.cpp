#include "transforms/Arpeggiator.h"

std::vector<Note> arpeggiateNotes (const std::vector<Note>&, double, int, double, int, int)
{
    return {};
}
