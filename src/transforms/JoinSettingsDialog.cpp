#include "transforms/JoinSettingsDialog.h"

namespace
{
constexpr juce::uint32 kJoinGlow = 0xFF22C55E;
constexpr juce::uint32 kDoneGlow = 0xFF64748B;
constexpr int kJoinMode = 1;
constexpr int kDoneMode = 2;
} // namespace

JoinSettingsDialog::JoinSettingsDialog()
{
    joinButton.setText ("Join");
    joinButton.setGlowColour (juce::Colour (kJoinGlow));
    joinButton.setMode (kJoinMode);
    joinButton.onClick = [this] { if (onJoin) onJoin(); };
    doneButton.setText ("Done");
    doneButton.setGlowColour (juce::Colour (kDoneGlow));
    doneButton.setMode (kDoneMode);
    doneButton.onClick = [this] { if (onDone) onDone(); };
    addAndMakeVisible (joinButton);
    addAndMakeVisible (doneButton);
}

void JoinSettingsDialog::setRandomRange (int lowIndex, int highIndex)
{
    const int last = (int) kLengths.size() - 1;
    randomLowIndex = juce::jlimit (0, last, lowIndex);
    randomHighIndex = juce::jlimit (0, last, highIndex);
    randomMinimum = kLengths[(size_t) randomLowIndex];
    randomMaximum = kLengths[(size_t) randomHighIndex];
}
