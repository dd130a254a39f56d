/*
 * Stores the opening choices and lets the card take keyboard focus.
 */
#include "editor/WhatsNewDialog.h"

WhatsNewDialog::WhatsNewDialog (bool preferNewsTab, const juce::String& versionText)
    : preferNews (preferNewsTab), version (versionText)
{
    setWantsKeyboardFocus (true);
}
