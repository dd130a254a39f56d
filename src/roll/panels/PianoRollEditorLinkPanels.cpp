// Links between instances: the other instances' ghost notes over the grid (paint pass step 4), the
// Link panel (step 62) and the row dragged while merging another instance's notes (step 64); the
// rename of this instance that a double-click on the panel's name box opens.

#include "roll/view/PianoRollEditor.h"

#include "processor/InstanceRegistry.h"
#include "roll/panels/link/LinkPanelInput.h"

void PianoRollEditor::paintLinkOriginal (juce::Graphics&) {}

void PianoRollEditor::paintLinkPanel (juce::Graphics& g)
{
    LinkPanelInput::paintPanel (*this, g);
}

void PianoRollEditor::paintLinkMergeRow (juce::Graphics& g)
{
    LinkPanelInput::paintMergeDrag (*this, g);
}

void PianoRollEditor::commitLinkRename (bool commit)
{
    // Taken out first: removing the field takes its focus, and the commit that its loss asks for
    // then finds no field.
    std::shared_ptr<juce::TextEditor> field (linkRenameEditor.release());

    if (field == nullptr)
        return;

    if (commit && processor != nullptr)
    {
        const auto name = field->getText().trim();
        InstanceRegistry::get().renameInstance (processor, name.isEmpty() ? juce::String (InstanceRegistry::kBaseName) : name);
    }

    removeChildComponent (field.get());

    // The field may be ending itself from one of its own key callbacks: it goes once that returned.
    postAsync ([field] {});
    repaintRoll();
}
