// Links between instances: the other instances' notes as ghosts under this roll's notes (paint pass
// step 4), the Link panel (step 62), the card a merge drag carries (step 64); the known and hidden
// instances kept in the registry, the rename of this instance and the merge of dropped notes.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/link/LinkPanelInput.h"
#include "roll/view/RollTextFields.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int kRenameMaxLength = 32;
const juce::Colour kNoEntryColour (0xFF78909C);

/** One instance's ghosts, gathered into a few paths so that a layer costs the same few fills
    however many notes it shows: setting up each fill, not the notes' outlines, is what made
    ghosts expensive. A curved note is a tube along its curve, a plain one a rounded bar inside its
    row; ghosts of one layer that overlap share its tint. */
class GhostLayer
{
public:
    GhostLayer (PianoRollEditor& rollToDrawIn, float curveThickness, juce::Rectangle<float> gridArea)
        : roll (rollToDrawIn), rowHeight (rollToDrawIn.getRowHeight()),
          tubeWidth (std::max (rowHeight * curveThickness, 1.5f)), grid (gridArea)
    {
    }

    void add (const Note& note)
    {
        const float x0 = roll.beatToX (note.startBeat), x1 = roll.beatToX (note.startBeat + note.lengthBeats);

        if (x1 < grid.getX() || x0 > grid.getRight())
            return;

        // The row's centre: pitchToY gives a row's top.
        const float centre = roll.pitchToYFractional (note.noteNumber) + rowHeight * 0.5f;
        const float width = std::max (1.0f, x1 - x0);

        if (note.pitchPoints.empty())
        {
            const juce::Rectangle<float> bar (x0, centre - rowHeight * 0.5f + 1.0f, width, rowHeight - 2.0f);

            if (bar.expanded (1.0f).intersects (grid))
                bars.addRoundedRectangle (bar, 2.0f);

            return;
        }

        const int steps = std::max (12, (int) (width / 6.0f));
        juce::Path line;
        float top = centre, bottom = centre;

        for (int i = 0; i <= steps; ++i)
        {
            const double t = (double) i / steps;
            const juce::Point<float> p (x0 + width * (float) t, centre - (float) evalPitchCurve (note.pitchPoints, t) * rowHeight);
            i == 0 ? line.startNewSubPath (p) : line.lineTo (p);
            top = std::min (top, p.y);
            bottom = std::max (bottom, p.y);
        }

        // A curve that stays above or below the grid is never stroked (the shadow reaches 1.5 px lower).
        const float reach = tubeWidth * 0.5f + 2.0f;

        if (bottom + reach < grid.getY() || top - reach > grid.getBottom())
            return;

        juce::PathStrokeType (tubeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (tubes, line);
        lines.addPath (line);
    }

    /** Paints what was added in the layer's colour and starts the next layer empty. */
    void paint (juce::Graphics& g, juce::Colour colour)
    {
        if (! bars.isEmpty())
        {
            g.setColour (colour.withAlpha ((juce::uint8) 46));
            g.fillPath (bars);
            g.setColour (colour.withAlpha ((juce::uint8) 89));
            g.strokePath (bars, juce::PathStrokeType (0.8f));
        }

        if (! tubes.isEmpty())
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
            g.fillPath (tubes, juce::AffineTransform::translation (0.0f, 1.5f));
            g.setColour (colour.withAlpha ((juce::uint8) 56));
            g.fillPath (tubes);
            g.setColour (colour.withAlpha ((juce::uint8) 31));
            g.strokePath (lines, juce::PathStrokeType (1.0f));
        }

        bars.clear();
        tubes.clear();
        lines.clear();
    }

private:
    PianoRollEditor& roll;
    const float rowHeight, tubeWidth;
    const juce::Rectangle<float> grid;
    juce::Path bars, tubes, lines;
};
} // namespace

void PianoRollEditor::refreshLinkInstances()
{
    if (processor == nullptr)
        return;

    auto& registry = InstanceRegistry::get();
    auto& link = floatingPanels.link;
    const int others = registry.countOtherInstances (processor);
    std::vector<InstanceRegistry::InstanceListing> listing;

    // Listing refreshes every instance's copy of its notes, this one's too: alone, there is no
    // other instance to look for, and a frame over a large sketch does not copy it.
    if ((link.linkKnownCount < 0 || others != link.linkKnownCount) && others > 0)
        listing = registry.listInstances (processor);

    const std::lock_guard<std::mutex> lock (registry.getMutex());
    auto& linkView = registry.linkViewFor (processor);

    // An instance opened since the last look starts hidden here, until its row is clicked.
    if (link.linkKnownCount < 0 || others != link.linkKnownCount)
    {
        link.linkKnownCount = others;
        linkView.initialised = true;

        for (const auto& entry : listing)
            if (! entry.isSelf && linkView.seenInstances.insert (entry.processor).second)
                linkView.hiddenInstances.insert (entry.processor);
    }

    link.linkHiddenInstances = linkView.hiddenInstances;
}

void PianoRollEditor::storeLinkHiddenInstances()
{
    if (processor == nullptr)
        return;

    auto& registry = InstanceRegistry::get();
    const std::lock_guard<std::mutex> lock (registry.getMutex());
    registry.linkViewFor (processor).hiddenInstances = floatingPanels.link.linkHiddenInstances;
}

void PianoRollEditor::paintLinkGhostLayers (juce::Graphics& g)
{
    if (processor == nullptr)
        return;

    refreshLinkInstances();
    const auto& hidden = floatingPanels.link.linkHiddenInstances;

    // While this instance shows another's notes, its own kept notes are a layer of their own.
    const auto* backup = processor->instanceLink.getLinkBackup();
    const bool original = processor->instanceLink.getNotesLinkSource() != nullptr && backup != nullptr
                       && ! backup->savedNotes.empty() && hidden.count (processor) == 0;

    const auto grid = getGridArea();
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (grid.toNearestInt());

    GhostLayer layer (*this, view.noteWidthFactor, grid);
    std::optional<juce::uint32> layerColour;

    // The other instances' notes are drawn where the registry keeps them, never copied; the
    // registry visits one instance's notes after another's, so a change of colour ends a layer.
    const auto visit = [&] (const Note& note, juce::uint32 colour) {
        if (layerColour.has_value() && *layerColour != colour)
            layer.paint (g, juce::Colour (*layerColour));

        layerColour = colour;
        layer.add (note);
    };

    // The registry takes the visit as a std::function, which keeps a callable as small as one
    // reference in place: handed the visit itself, with its three captures, it would take memory
    // on every frame.
    InstanceRegistry::get().visitInstanceNotes (processor, hidden, [&visit] (const Note& note, juce::uint32 colour) {
        visit (note, colour);
    });

    if (layerColour.has_value())
        layer.paint (g, juce::Colour (*layerColour));

    if (original)
    {
        juce::Colour colour = kNoEntryColour;

        for (const auto& entry : InstanceRegistry::get().listInstances (processor))
            if (entry.isSelf)
                colour = juce::Colour (entry.colour).withSaturation (0.3f);

        for (const auto& note : backup->savedNotes)
            layer.add (note);

        layer.paint (g, colour);
    }
}

void PianoRollEditor::paintLinkPanel (juce::Graphics& g)
{
    LinkPanelInput::paintPanel (*this, g);
}

void PianoRollEditor::paintLinkMergeCard (juce::Graphics& g)
{
    LinkPanelInput::paintMergeDrag (*this, g);
}

void PianoRollEditor::showLinkRenameField()
{
    const auto box = linkPanel.linkNameRect;

    if (linkRenameEditor != nullptr || processor == nullptr)
        return;

    auto field = std::make_unique<juce::TextEditor> ("linkRename");
    const auto accent = ThemeStore::get().getAccent();
    field->setInputRestrictions (kRenameMaxLength);
    field->setFont (VoiceStyle::juraSemiBold (12.0f));
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0D1117));
    field->setColour (juce::TextEditor::textColourId, juce::Colour (0xFFF1F5F9));
    field->setColour (juce::TextEditor::outlineColourId, accent);
    field->setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF3B82F6));
    field->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    field->setText (InstanceRegistry::get().getInstanceName (processor), false);
    field->selectAll();

    field->onReturnKey = [this] { applyLinkRename (true); };
    field->onFocusLost = [this] { applyLinkRename (true); };
    field->onEscapeKey = [this] { applyLinkRename (false); };

    const float width = std::max (0.0f, std::max (0.0f, box.getWidth() - 28.0f) - 30.0f);
    field->setBounds (juce::Rectangle<float> (box.getX() + 28.0f, box.getY() + 4.0f, width, 20.0f).toNearestInt());

    addAndMakeVisible (*field);
    linkRenameEditor = std::move (field);
    linkRenameEditor->grabKeyboardFocus();
}

void PianoRollEditor::applyLinkRename (bool commit)
{
    const auto field = takeTextField (*this, linkRenameEditor);

    if (field == nullptr)
        return;

    if (commit && processor != nullptr)
    {
        const auto name = field->getText().trim();
        InstanceRegistry::get().renameInstance (processor, name.isEmpty() ? juce::String (InstanceRegistry::kBaseName) : name);
    }

    repaintRoll();
}

void PianoRollEditor::mergeLinkedNotes (std::vector<Note> notes)
{
    if (noteStore == nullptr || notes.empty())
        return;

    // One undo step; each note gets a fresh id and the default expression curves.
    noteStore->pushUndo();
    noteStore->beginBatch();

    for (auto& note : notes)
    {
        note.pressurePoints.clear();
        note.slidePoints.clear();
        note.panPoints.clear();
        noteStore->addNoteWithData (std::move (note));
    }

    noteStore->endBatch();
    syncNoteCache();
    repaintRoll();
}
