/*
 * Looks up the roll's floating panel state under one property of the component, and makes and
 * stores a new one when the lookup finds none.
 */
#include "roll/panels/RollFloatingPanels.h"

#include "roll/view/PianoRollEditor.h"

namespace
{
const juce::Identifier kPropertyName { "nvFloatingPanels" };
}

RollFloatingPanels& RollFloatingPanels::of (PianoRollEditor& roll)
{
    auto& properties = roll.getProperties();

    if (auto* existing = dynamic_cast<RollFloatingPanels*> (properties[kPropertyName].getObject()))
        return *existing;

    auto* created = new RollFloatingPanels();
    properties.set (kPropertyName, juce::var (created));
    return *created;
}
