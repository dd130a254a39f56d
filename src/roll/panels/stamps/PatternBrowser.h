#pragma once

#include "roll/panels/stamps/PatternBrowserLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PianoRollEditor;

/** The pattern browser, the body of the Stamp panel's Patterns tab: the search field, the tag
    chips, the two columns of cards with their thumbnails, the scroll bar and the footer. The
    roll's paintPatternBrowser draws it. */
namespace PatternBrowser
{
/** The browser's layout in the roll's Stamp panel as it stands (its rectangle as last painted),
    for the library's matches of the search text and the tag. */
PatternBrowserLayout layoutOf (const PianoRollEditor& roll);

/** Takes the search field out of the roll; it is deleted on a later turn of the message loop. */
void removeSearchField (PianoRollEditor& roll);
} // namespace PatternBrowser
