// The pattern browser's row menu: rename, edit the tags of or delete a user's stamp. The menu and
// the prompts answer later, when the library may have been read again: each keeps the stamp's
// file and finds the stamp by it when it answers, and does nothing once the roll is gone.

#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/panels/stamps/StampLibrary.h"

namespace
{
// Offers the actions on one row of the pattern browser and carries out the one chosen.
// showPatternMenu opens the menu, its answer goes through onPatternMenuResult, and from there to a
// prompt or straight to the deletion. A library index is trusted only within one call; across a
// menu or a prompt the file is the key, and the index is looked up again on the answer. The item
// numbers start at 1 because a JUCE menu reports 0 when it is dismissed without a choice.
constexpr int kRenameItem = 1;
constexpr int kEditTagsItem = 2;
constexpr int kDeleteItem = 3;

// Must be called while the index is still current, before a prompt opens. An index without a stamp
// gives an empty File instead of a null access.
juce::File fileOfStamp (int index)
{
    const auto* stamp = StampLibrary::getInstance().getStamp (index);
    return stamp != nullptr ? stamp->file : juce::File();
}
} // namespace

void PianoRollEditor::showPatternMenu (int libraryIndex, const RollPress& press)
{
    const auto* pattern = StampLibrary::getInstance().getStamp (libraryIndex);

    if (pattern == nullptr)
        return;

    // Factory patterns get the same three items, but greyed out, so the menu keeps its shape for
    // every row.
    const bool editable = ! pattern->isFactory;
    juce::PopupMenu menu;
    menu.addItem (kRenameItem, "Rename...", editable);
    menu.addItem (kEditTagsItem, "Edit Tags...", editable);
    menu.addSeparator();
    menu.addItem (kDeleteItem, "Delete", editable);

    // The lambda copies the file and not the pattern pointer, which a new read of the library
    // could leave dangling before the user answers.
    showRollMenu (std::move (menu), press.screenPosition,
                  [safe = juce::Component::SafePointer<PianoRollEditor> (this), file = pattern->file] (int result) {
                      const int index = StampLibrary::getInstance().indexOfFile (file);

                      // SafePointer turns null when the roll is deleted, and a negative index
                      // means that no stamp has this file any more.
                      if (safe != nullptr && index >= 0)
                          safe->onPatternMenuResult (result, index);
                  });
}

void PianoRollEditor::onPatternMenuResult (int result, int index)
{
    switch (result)
    {
        case kRenameItem:   promptRenamePattern (index); break;
        case kEditTagsItem: promptEditPatternTags (index); break;
        case kDeleteItem:   deletePattern (index); break;
        default:            break;
    }
}

void PianoRollEditor::promptRenamePattern (int index)
{
    const auto* pattern = StampLibrary::getInstance().getStamp (index);
    const auto current = pattern != nullptr ? pattern->name : juce::String();

    promptForText ({ "Rename Pattern", "Enter a new name:", "name", "Name", current },
                   [safe = juce::Component::SafePointer<PianoRollEditor> (this), file = fileOfStamp (index)] (bool ok, juce::String text) {
                       // Tested before anything else, so a cancelled prompt leaves the library
                       // untouched.
                       if (safe == nullptr || ! ok)
                           return;

                       auto& library = StampLibrary::getInstance();
                       const auto name = text.trim();

                       // The file is turned into an index here, at the answer, and a false result
                       // is reported with the file's full path.
                       if (! library.renameStamp (library.indexOfFile (file), name))
                           safe->showBanner ("Failed to save pattern to:", file.getFullPathName());

                       if (name.isNotEmpty())
                           safe->repaintRoll();
                   });
}

void PianoRollEditor::promptEditPatternTags (int index)
{
    const auto* pattern = StampLibrary::getInstance().getStamp (index);

    if (pattern == nullptr)
        return;

    // The tags are shown in the form the prompt asks for: "bass" and "slow" appear as "bass,
    // slow".
    promptForText ({ "Edit Tags", "Enter tags (comma-separated):", "tags", "Tags", pattern->tags.joinIntoString (", ") },
                   [safe = juce::Component::SafePointer<PianoRollEditor> (this), file = pattern->file] (bool ok, juce::String text) {
                       if (safe == nullptr || ! ok)
                           return;

                       auto& library = StampLibrary::getInstance();

                       // Only the outer spaces are trimmed here. The text goes on as one string,
                       // commas included, and an empty answer is passed on too.
                       if (! library.setStampTags (library.indexOfFile (file), text.trim()))
                           safe->showBanner ("Failed to save pattern to:", file.getFullPathName());

                       safe->repaintRoll();
                   });
}

void PianoRollEditor::deletePattern (int index)
{
    StampLibrary::getInstance().removeStamp (index);
    // The choice is dropped whichever pattern was deleted, since an index kept across a removal
    // could name another pattern. At -1 the pattern ghost is not drawn either.
    stamp.stampPatternIndex = -1;
    repaintRoll();
}
