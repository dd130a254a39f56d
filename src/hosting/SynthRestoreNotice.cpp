/*
 * Turns a restore notice into the title and text shown to the user, choosing both by kind; a
 * notice of kind none gives empty strings.
 */
#include "hosting/SynthRestoreNotice.h"

namespace
{
constexpr const char* kKeptText = "\n\nThe sketch keeps it and saves it back unchanged. Choose another synth in the "
                                  "browser, or install it and open the sketch again.";
} // namespace

juce::String SynthRestoreNotice::title() const
{
    switch (kind)
    {
        case Kind::missing: return "Synth Not Found";
        case Kind::failed:  return "Synth Failed to Load";
        case Kind::refused: return "Synth Not Reloaded";
        case Kind::none:    break;
    }

    return {};
}

juce::String SynthRestoreNotice::message() const
{
    // A notice without a name still gives a full sentence, starting with "The sketch's synth".
    const auto who = name.isNotEmpty() ? name : juce::String ("The sketch's synth");

    switch (kind)
    {
        case Kind::missing:
            return who + " was not found at:\n" + path + kKeptText;
        case Kind::failed:
            // The reason gets its own line below the path, with a stock sentence when the loader
            // supplied no text.
            return who + " could not be loaded from:\n" + path + "\n" + (reason.isNotEmpty() ? reason : juce::String ("The plug-in gave no reason."))
                   + kKeptText;
        case Kind::refused:
            return who + " crashed this program the last time it loaded, so it was not loaded again:\n" + path + kKeptText;
        case Kind::none:
            break;
    }

    return {};
}
