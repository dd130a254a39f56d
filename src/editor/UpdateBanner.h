#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The thin strip above the roll that announces a newer version. It starts hidden; the editor
    shows it and gives it its place in the layout. */
class UpdateBanner : public juce::Component
{
public:
    UpdateBanner();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateBanner)
};
