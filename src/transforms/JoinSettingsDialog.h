#pragma once

#include "ui/foundation/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

/** The Join settings dialog: the glide length of a join (written straight into the roll), the
    random range a join may draw its lengths from, and a "Join" button that runs the join with
    them. Its drawing and mouse handling are not built yet, so the roll does not open it
    (isPainted). */
class JoinSettingsDialog : public juce::Component
{
public:
    JoinSettingsDialog();

    /** Whether the dialog draws itself: until it does, nothing opens it in the app. */
    static constexpr bool isPainted() noexcept { return false; }

    /** The lengths of the dialog's table in beats: "Inst", "1/16", "1/8", "1/4", "1/2", "1", "2", "4". */
    static constexpr std::array<double, 8> kLengths { 0.01, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 };

    /** The roll's join length, which the dialog writes as it is chosen. */
    double* transitionLength = nullptr;
    bool hasSelection = false;
    bool randomise = false;
    /** The random range as indices of kLengths, and the lengths they stand for. */
    int randomLowIndex = 0;
    int randomHighIndex = 5;
    double randomMinimum = kLengths[0];
    double randomMaximum = kLengths[5];
    std::int32_t seed = 42;

    /** The random range from two indices of kLengths (each kept inside the table). */
    void setRandomRange (int lowIndex, int highIndex);

    GlowButton joinButton, doneButton;
    juce::ComponentDragger dragger;

    std::function<void()> onJoin;
    std::function<void()> onDone;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JoinSettingsDialog)
};
