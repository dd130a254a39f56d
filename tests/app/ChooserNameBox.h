#pragma once

#include "ui/foundation/FileChoosers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nvtest
{
/** The "file:" box of the framework's own file dialog (no native one here), made as the app's
    choosers of this mode and title make it at 600 x 500, in the dialog window's own pixels; empty
    when the dialog has no such box. */
inline juce::Rectangle<int> chooserNameBox (int mode, const juce::String& title, bool withCloseButton = false)
{
    juce::WildcardFileFilter filter ("*.*", {}, {});
    juce::FileBrowserComponent browser (mode, juce::File(), &filter, nullptr);
    juce::FileChooserDialogBox chooser (title, {}, browser, withCloseButton, juce::Colours::black);
    chooser.setSize (600, 500);

    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return chooser.getLocalArea (&browser, box->getBounds());

    return {};
}
} // namespace nvtest
