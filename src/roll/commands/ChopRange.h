#pragma once

/** The part of a note a chop covers, in note time 0..1, with the pitch points that bound it (-1
    when the range is not tied to points). The default is the whole note. */
struct ChopRange
{
    double start = 0.0;
    double end = 1.0;
    int from = -1;
    int to = -1;
};
