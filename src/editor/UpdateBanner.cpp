/*
 * Makes the strip invisible from construction until its owner shows it.
 */
#include "editor/UpdateBanner.h"

UpdateBanner::UpdateBanner()
{
    setVisible (false);
}
