#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/panels/stamps/StampChordEditor.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

// The Save-as-Pattern card, which names and tags the selection before it becomes a pattern stamp,
// and the menu of a custom chord's chip in the Stamp panel (edit or delete the user's chord).
// The card is laid out in unscaled pixels around the roll's centre.

namespace
{
constexpr float kCardWidth = 320.0f;
constexpr float kCardHeight = 370.0f;
constexpr float kChipHeight = 18.0f;
constexpr float kChipGap = 4.0f;
constexpr float kChipRowStep = 20.0f;
constexpr float kChipPadding = 12.0f;
constexpr float kChipPoints = 9.0f;

/** Saves the card's pattern under the name as typed ("Pattern n" for an empty one, n one past the
    library's size) with the chosen tags; with the Stamp tool the new pattern becomes the one it
    places. A file that cannot be written is told on the banner, and the library keeps the pattern
    until its next reload. The card closes either way. */
void savePendingPattern (PianoRollEditor& roll)
{
    auto& library = StampLibrary::getInstance();
    auto name = roll.patternNameEditor != nullptr ? roll.patternNameEditor->getText() : juce::String();

    if (name.isEmpty())
        name = "Pattern " + juce::String (library.size() + 1);

    auto pattern = roll.stamp.pendingPattern;
    pattern.name = name;
    pattern.tags = roll.stamp.pendingPatternTags;

    if (! library.saveStamp (pattern))
        roll.showBanner ("Failed to save pattern to:", pattern.file.getFullPathName());

    if (roll.tools.currentTool == RollToolState::stampTool)
    {
        roll.stamp.stampPatternsTab = true;
        roll.stamp.stampPatternIndex = library.size() - 1;
    }

    roll.closeSaveAsPattern();
}

std::unique_ptr<juce::TextEditor> makePatternNameField (PianoRollEditor& roll)
{
    auto field = std::make_unique<juce::TextEditor> ("stampName");
    field->setMultiLine (false);
    field->setTextToShowWhenEmpty ("Enter pattern name...", juce::Colour (0xFF64748B));
    field->setFont (VoiceStyle::juraMedium (12.0f));
    field->setIndents (6, 0);
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0D1117));
    field->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF3D4A62));
    field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF3D4A62));
    field->setColour (juce::TextEditor::textColourId, juce::Colour (0xFFE2E8F0));
    field->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFFE2E8F0));

    field->onTextChange = [&roll] { roll.repaintRoll(); };
    // Saving closes the card, which lets go of this field from inside its own callback: the
    // field is only detached then, and deleted later.
    field->onReturnKey = [&roll] { savePendingPattern (roll); };

    const auto card = roll.getSaveAsPatternCard();
    field->setBounds (juce::Rectangle<float> (card.getX() + 20.0f, card.getY() + 128.0f, 280.0f, 24.0f).toNearestInt());
    return field;
}
} // namespace

void PianoRollEditor::onAddPatternTag (bool ok, const juce::String& text)
{
    // A repeat is appended too; the card repaints either way.
    if (ok && text.trim().isNotEmpty())
        stamp.pendingPatternTags.add (text.trim());

    repaintRoll();
}

void PianoRollEditor::saveSelectionAsPattern()
{
    // The selected notes as the store holds them (copied under its lock), in its order.
    std::vector<Note> chosen;

    if (noteStore != nullptr)
        for (auto& note : noteStore->copyNotes())
            if (selection.selectedNoteIds.count (note.id) != 0)
                chosen.push_back (std::move (note));

    if (chosen.empty())
        return;

    stamp.pendingPattern = PatternStamp::fromSelection (chosen);
    stamp.pendingPatternTags.clear();

    // Open, the card would take every press while nothing shows it: until it is drawn, the
    // pattern is only made ready.
    if (! RollCardLayouts::isDrawn (RollCardLayouts::Card::saveAsPattern))
        return;

    removeChildAndDeleteAsync (patternNameEditor, postAsync);
    patternNameEditor = makePatternNameField (*this);
    closeCardOnEscape (*patternNameEditor);
    addAndMakeVisible (*patternNameEditor);
    panels.saveAsPatternOpen = true;
    repaintRoll();
}

juce::Rectangle<float> PianoRollEditor::getSaveAsPatternCard() const noexcept
{
    return { static_cast<float> (getWidth()) / 2.0f - kCardWidth / 2.0f,
             static_cast<float> (getHeight()) / 2.0f - kCardHeight / 2.0f, kCardWidth, kCardHeight };
}

std::vector<juce::Rectangle<float>> PianoRollEditor::getSaveAsPatternChips() const
{
    const auto card = getSaveAsPatternCard();
    const float left = card.getX() + 20.0f;
    const float right = card.getX() + 300.0f;
    const float uiScale = Settings::get().getUiScale();
    const auto& tags = StampLibrary::getInstance().getAllTags();

    // Each chip is measured in the face it is drawn in: a chosen tag in the semi-bold one.
    const auto measure = stampTextMeasure ? stampTextMeasure : StampPanelLayout::Measure (StampPanelLayout::measureWithPanelFonts);
    const auto width = [&] (const juce::String& text, bool chosen) { return measure (text, kChipPoints * uiScale, chosen); };

    std::vector<juce::Rectangle<float>> chips;
    float x = left;
    float y = card.getY() + 176.0f;

    for (int i = 0; i <= tags.size(); ++i)
    {
        const bool isAdd = i == tags.size();
        const float w = (isAdd ? width ("+ Add", false) : width (tags[i], stamp.pendingPatternTags.contains (tags[i]))) + kChipPadding;

        if (x + w > right)
        {
            x = left;
            y += kChipRowStep;
        }

        chips.push_back ({ x, y, w, kChipHeight });
        x += w + kChipGap;
    }
    return chips;
}

void PianoRollEditor::closeSaveAsPattern()
{
    panels.saveAsPatternOpen = false;
    removeChildAndDeleteAsync (patternNameEditor, postAsync);
    repaintRoll();
}

PianoRollEditor::PressOutcome PianoRollEditor::pressSaveAsPatternOverlay (const RollPress& press)
{
    if (! panels.saveAsPatternOpen)
        return PressOutcome::passed;

    const auto card = getSaveAsPatternCard();
    const juce::Point<float> p (press.x, press.y);
    const float left = card.getX() + 20.0f;
    const float buttonsTop = card.getY() + 324.0f;

    if (! card.contains (p))
    {
        closeSaveAsPattern();
        return PressOutcome::handled;
    }

    if (juce::Rectangle<float> (left, card.getY() + 128.0f, 280.0f, 24.0f).contains (p))
    {
        if (patternNameEditor != nullptr)
            patternNameEditor->grabKeyboardFocus();
        return PressOutcome::handledQuietly;
    }

    const auto chips = getSaveAsPatternChips();
    const auto tags = StampLibrary::getInstance().getAllTags();

    for (size_t i = 0; i < chips.size(); ++i)
    {
        if (! chips[i].contains (p))
            continue;

        if ((int) i < tags.size())
        {
            auto& chosen = stamp.pendingPatternTags;
            if (chosen.contains (tags[(int) i]))
                chosen.removeString (tags[(int) i]);
            else
                chosen.add (tags[(int) i]);
            return PressOutcome::handled;
        }

        // The prompt may answer after the roll is gone: it holds the roll only weakly.
        promptForText ({ "Add Tag", "Enter a new tag:", "tag", "Tag", {} },
                       [safe = juce::Component::SafePointer<PianoRollEditor> (this)] (bool ok, juce::String text) {
                           if (safe != nullptr)
                               safe->onAddPatternTag (ok, text);
                       });
        return PressOutcome::handledQuietly;
    }

    if (press.y >= buttonsTop && press.y < buttonsTop + 30.0f)
    {
        if (press.x >= left && press.x < left + 136.0f)
        {
            closeSaveAsPattern();
            return PressOutcome::handled;
        }

        if (press.x >= left + 144.0f && press.x < card.getX() + 300.0f)
        {
            savePendingPattern (*this);
            return PressOutcome::handled;
        }
    }

    return PressOutcome::handledQuietly;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressStampPatternChip (const RollPress& press)
{
    if (tools.currentTool != RollToolState::stampTool || ! press.right() || stamp.stampPatternsTab
        || stamp.stampFamily != ChordShape::kCustomFamilyIndex || ! stamp.stampPanelRect.contains (press.x, press.y))
        return PressOutcome::passed;

    const auto layout = getStampChordsLayout();
    int index = -1;

    for (const auto& item : layout.items)
        if (item.kind == StampPanelLayout::Kind::chord && item.area.contains (press.x, press.y))
        {
            index = item.value;
            break;
        }

    if (index < 0 || index >= static_cast<int> (customChords.size()))
        return PressOutcome::passed;

    const auto name = customChords[(size_t) index].name;
    const auto quoted = "\"" + name + "\"";
    juce::PopupMenu menu;
    menu.addItem (1, "Edit " + quoted);
    menu.addItem (2, "Delete " + quoted);

    // The list may change before the answer comes: the chord is found again by its name.
    showRollMenu (std::move (menu), press.screenPosition, [this, safe = juce::Component::SafePointer<PianoRollEditor> (this), name, index] (int result) {
        if (safe == nullptr)
            return;

        int at = index < static_cast<int> (customChords.size()) && customChords[(size_t) index].name == name ? index : -1;

        for (int i = 0; at < 0 && i < static_cast<int> (customChords.size()); ++i)
            if (customChords[(size_t) i].name == name)
                at = i;

        if (at < 0)
            return;

        if (result == 1)
        {
            stamp.openCustomChordBuilder (customChords[(size_t) at], at);
            StampChordEditor::resetDragOffset (*this);
        }
        else if (result == 2)
        {
            deleteCustomChord (at);
        }
        repaintRoll();
    });

    return PressOutcome::handledQuietly;
}
