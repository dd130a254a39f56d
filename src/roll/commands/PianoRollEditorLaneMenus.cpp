// The roll's popup menus shown through one door (showRollMenu), the add-lane menu of the
// EXPRESSION panel's "+" and what its answer adds, and a lane's own menu (learn, controller,
// channel, delete) with MIDI learn, which the editor's tick completes.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "processor/MappableParameter.h"

#include <algorithm>

namespace
{
/** Item ids of the add-lane menu and the codes they stand for. */
constexpr int kPitchBendItem = 1;
constexpr int kPressureItem = 2;
constexpr int kLearnItem = 3;
constexpr int kNoParametersItem = 4;
constexpr int kControllerItemBase = 100;
constexpr int kParameterItemBase = 5000;
constexpr int kLearnCode = -99;

// Lane menu ids.
constexpr int kChangeControllerItem = 1;
constexpr int kDeleteLaneItem = 2;
constexpr int kLaneLearnItem = 3;
constexpr int kFirstChannelItem = 101, kLastChannelItem = 116;

/** A target of two rings and a dot: the menus' fonts have no picture for the target emoji, and
    a missing glyph showed as an empty box before "Learn...". */
std::unique_ptr<juce::Drawable> targetMark()
{
    juce::Path rings;
    rings.addEllipse (1.0f, 1.0f, 14.0f, 14.0f);
    rings.addEllipse (4.5f, 4.5f, 7.0f, 7.0f);
    auto mark = std::make_unique<juce::DrawablePath>();
    mark->setPath (rings);
    mark->setFill (juce::FillType());
    mark->setStrokeFill (juce::Colour (0xFFEF4444));
    mark->setStrokeType (juce::PathStrokeType (1.6f));

    auto dot = std::make_unique<juce::DrawablePath>();
    juce::Path centre;
    centre.addEllipse (6.5f, 6.5f, 3.0f, 3.0f);
    dot->setPath (centre);
    dot->setFill (juce::Colour (0xFFEF4444));

    auto both = std::make_unique<juce::DrawableComposite>();
    both->addAndMakeVisible (mark.release());
    both->addAndMakeVisible (dot.release());
    both->resetBoundingBoxToContentArea();
    return both;
}

/** The name a lane's tab shows for a code: a controller's name; pitch bend and channel pressure
    keep none (their tabs name them); a plug-in parameter its mapped name. */
juce::String laneNameFor (int code, const NorvalentoAudioProcessor* processor)
{
    if (code >= 0)
        return ccNumberName (code);

    if (code <= CcLane::kParameterBase)
    {
        const int slot = CcLane::kParameterBase - code;
        const auto mapped = processor != nullptr ? NorvalentoAudioProcessor::mappedParameterLabel (*processor, slot)
                                                 : juce::String();
        return mapped.isNotEmpty() ? mapped : "Param " + juce::String (slot + 1);
    }

    return {};
}

juce::String controllerItemText (int number, bool dashWhenUnnamed)
{
    const auto* name = juce::MidiMessage::getControllerName (number);

    if (name == nullptr)
        return dashWhenUnnamed ? juce::String (number) + ": -" : juce::String();

    return juce::String (number) + ": " + name;
}

juce::PopupMenu controllerRange (int first, int last)
{
    juce::PopupMenu menu;

    for (int n = first; n <= last; ++n)
        menu.addItem (kControllerItemBase + n, controllerItemText (n, true));

    return menu;
}
} // namespace

void PianoRollEditor::showRollMenu (juce::PopupMenu menu, juce::Point<int> screenPosition,
                                    std::function<void (int)> onResult, int minimumWidth)
{
    const auto at = getLocalPoint (nullptr, screenPosition).toFloat();
    showRollMenuBelow (std::move (menu), { at.x, at.y, 1.0f, 1.0f }, std::move (onResult), minimumWidth);
}

std::optional<int> PianoRollEditor::laneMenuItemToCode (int item)
{
    if (item >= kParameterItemBase)
        return CcLane::kParameterBase - (item - kParameterItemBase);

    if (item >= kControllerItemBase)
        return item - kControllerItemBase;

    switch (item)
    {
        case kPitchBendItem: return CcLane::kPitchBend;
        case kPressureItem:  return CcLane::kChannelPressure;
        case kLearnItem:     return kLearnCode;
        default:             return std::nullopt;
    }
}

juce::PopupMenu PianoRollEditor::buildAddLaneMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (kLearnItem, "Learn...", true, false, targetMark());

    juce::PopupMenu parameters;

    if (processor != nullptr)
        for (int slot = 0; slot < MappableParameter::kNumParameters; ++slot)
            if (const auto label = NorvalentoAudioProcessor::mappedParameterLabel (*processor, slot); label.isNotEmpty())
                parameters.addItem (kParameterItemBase + slot, label);

    if (parameters.getNumItems() > 0)
        menu.addSubMenu ("Plugin Parameters", parameters);
    else
        menu.addItem (kNoParametersItem, "Plugin Parameters (learn one first)", false);

    menu.addSeparator();

    for (int n = 0; n < 20; ++n)
        if (const auto text = controllerItemText (n, false); text.isNotEmpty())
            menu.addItem (kControllerItemBase + n, text);

    menu.addSeparator();
    menu.addSubMenu ("0-31 (All Controllers)", controllerRange (0, 31));
    menu.addSeparator();
    menu.addSubMenu ("32-63 (LSB Controllers)", controllerRange (32, 63));
    menu.addSubMenu ("64-95 (Switches & Effects)", controllerRange (64, 95));
    menu.addSubMenu ("96-127 (Data/Misc)", controllerRange (96, 127));
    menu.addSeparator();
    menu.addItem (kPitchBendItem, "Pitch Bend");
    menu.addItem (kPressureItem, "Channel Pressure (Aftertouch)");
    return menu;
}

void PianoRollEditor::showAddLaneMenu (juce::Point<int> screenPosition, std::function<void (int)> onLaneChosen)
{
    showRollMenu (buildAddLaneMenu(), screenPosition, [onLaneChosen = std::move (onLaneChosen)] (int item) {
        if (const auto code = laneMenuItemToCode (item); code.has_value() && onLaneChosen)
            onLaneChosen (*code);
    });
}

void PianoRollEditor::addLaneFromChoice (int code)
{
    if (code <= CcLane::kParameterBase)
    {
        // A parameter has one lane: choosing it again shows the lane it has.
        addParameterLane (CcLane::kParameterBase - code, {});
        return;
    }

    if (code == kLearnCode)
    {
        noteStore->addCcLane (1, "Learning...");
    }
    else
    {
        // Pitch bend and channel pressure keep an empty name: their tabs name them.
        noteStore->addCcLane (code, code >= 0 ? ccNumberName (code) : juce::String());
    }

    recopyCcLanes();

    if (! ccLaneCache.empty())
    {
        const int laneId = ccLaneCache.back().id;
        view.expressionLaneKind = 4;
        view.expressionLaneIndex = laneId;

        // The lane takes the first controller message counted after this moment.
        if (code == kLearnCode)
        {
            expressionPanel.ccLaneLearnId = laneId;

            if (processor != nullptr)
                expressionPanel.ccLaneLearnBaseline = processor->learnMonitorCount.load();
        }
    }

    repaintRoll();
}

//==================================================================================================
// A lane's own menu and MIDI learn. Learning is a state of the roll, not a modal one: one lane at a
// time, until a controller message arrives, the learn is cancelled or the lane goes.

juce::PopupMenu PianoRollEditor::buildLaneMenu (int laneId) const
{
    const auto lanes = noteStore->copyCcLanes();
    const auto lane = std::find_if (lanes.begin(), lanes.end(), [laneId] (const CcLane& l) { return l.id == laneId; });
    juce::PopupMenu menu;

    if (lane == lanes.end())
        return menu;

    if (expressionPanel.ccLaneLearnId == laneId)
        menu.addItem (kLaneLearnItem, "Cancel Learn");
    else
        menu.addItem (kLaneLearnItem, "Learn", true, false, targetMark());

    menu.addSeparator();
    menu.addItem (kChangeControllerItem, "Change CC Number...");

    juce::PopupMenu channels;

    for (int channel = 1; channel <= 16; ++channel)
        channels.addItem (kFirstChannelItem + channel - 1, "Channel " + juce::String (channel), true,
                          lane->channel == channel);

    menu.addSubMenu ("MIDI Channel", channels);
    menu.addSeparator();
    menu.addItem (kDeleteLaneItem, "Delete Lane");
    return menu;
}

void PianoRollEditor::showLaneMenu (int laneId, juce::Point<int> screenPosition)
{
    auto menu = buildLaneMenu (laneId);

    if (menu.getNumItems() == 0)
        return;

    showRollMenu (std::move (menu), screenPosition, [this, safe = juce::Component::SafePointer<PianoRollEditor> (this), laneId] (int item) {
        if (safe != nullptr)
            handleLaneMenuResult (laneId, item);
    });
}

void PianoRollEditor::handleLaneMenuResult (int laneId, int item)
{
    auto& learning = expressionPanel.ccLaneLearnId;

    if (item == kLaneLearnItem)
    {
        if (learning == laneId)
        {
            learning = -1;
        }
        else
        {
            learning = laneId;

            if (processor != nullptr)
                expressionPanel.ccLaneLearnBaseline = processor->learnMonitorCount.load();
        }
    }
    else if (item == kChangeControllerItem)
    {
        const auto at = getMouseXYRelative() + getScreenPosition();
        showAddLaneMenu (at, [this, laneId] (int code) { changeLaneController (laneId, code); });
        return;
    }
    else if (item >= kFirstChannelItem && item <= kLastChannelItem)
    {
        // A lane deleted while its menu was open takes nothing.
        if (auto* lane = noteStore->findCcLane (laneId))
            lane->channel = item - kFirstChannelItem + 1;
    }
    else if (item == kDeleteLaneItem)
    {
        noteStore->removeCcLane (laneId);

        // The panel shows nothing rather than a lane that is gone.
        if (view.expressionLaneKind == 4 && view.expressionLaneIndex == laneId)
        {
            view.expressionLaneKind = 0;
            view.expressionLaneIndex = -1;
        }

        if (learning == laneId)
            learning = -1;
    }
    else
    {
        return;
    }

    recopyCcLanes();
    repaintRoll();
}

void PianoRollEditor::changeLaneController (int laneId, int code)
{
    if (code == kLearnCode)
    {
        expressionPanel.ccLaneLearnId = laneId;

        if (processor != nullptr)
            expressionPanel.ccLaneLearnBaseline = processor->learnMonitorCount.load();

        if (auto* lane = noteStore->findCcLane (laneId))
            lane->name = "Learning...";
    }
    else if (auto* lane = noteStore->findCcLane (laneId))
    {
        lane->ccNumber = code;
        lane->name = laneNameFor (code, processor);
    }

    recopyCcLanes();
    repaintRoll();
}

void PianoRollEditor::completeLaneLearn()
{
    auto& learning = expressionPanel.ccLaneLearnId;

    // Without a processor a learn can be armed but nothing ever arrives.
    if (learning < 0 || processor == nullptr || processor->learnMonitorCount.load() == expressionPanel.ccLaneLearnBaseline)
        return;

    const int code = processor->learnMonitorCode.load();
    const int channel = processor->learnMonitorChannel.load();

    if (auto* lane = noteStore->findCcLane (learning))
    {
        lane->ccNumber = code;
        lane->channel = juce::jlimit (1, 16, channel);
        lane->name = laneNameFor (code, processor);
    }

    learning = -1;
    recopyCcLanes();
    repaintRoll();
}
