/*
 * Detaches a typed field from the roll while delaying its deletion.
 */
#include "roll/view/RollTextFields.h"

#include "roll/view/PianoRollEditor.h"

std::shared_ptr<juce::TextEditor> takeTextField (PianoRollEditor& roll, std::unique_ptr<juce::TextEditor>& slot)
{
    std::shared_ptr<juce::TextEditor> field (slot.release());

    if (field != nullptr)
    {
        field->setVisible (false);
        roll.removeChildComponent (field.get());
        // The empty callback matters for its captured copy, which holds the field until then.
        roll.postAsync ([field] {});
    }

    return field;
}
