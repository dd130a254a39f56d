#pragma once

#include <cstdint>

/** Which of the notes handed over in painting order change the picture. Notes that draw the very
    same pixels one straight after another, as a file's key struck again and again at one tick
    does, stop changing it after kDrawingsThatCanChangeIt of them: a drawing blends each 8-bit
    channel of a pixel on its own, by a map that keeps the order of values, so each repeat moves
    every channel the way the one before did or not at all, and a channel has 255 steps to move.
    The rest of such a run is left out, so a pile of any size costs what a few hundred of its notes
    cost and looks exactly as if every one were drawn. */
class RepeatedDrawings
{
public:
    static constexpr int kDrawingsThatCanChangeIt = 255;

    /** look: everything the note's drawing depends on, hashed; alike: it depends on nothing else
        (not on which note it is). False when drawing the note would leave the picture as it is. */
    bool changesPicture (std::uint64_t look, bool alike) noexcept
    {
        if (alike && drawn > 0 && look == runLook)
        {
            if (drawn == kDrawingsThatCanChangeIt)
                return false;

            ++drawn;
            return true;
        }

        runLook = look;
        drawn = alike ? 1 : 0;
        return true;
    }

private:
    std::uint64_t runLook = 0;
    /** The run's drawings so far; 0 when the last note drew by more than its look. */
    int drawn = 0;
};
