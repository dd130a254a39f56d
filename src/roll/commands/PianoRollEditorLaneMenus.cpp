// The roll's popup menus shown through one door (showRollMenu), the add-lane menu of the
// EXPRESSION panel's "+" and what its answer adds. The lane's own menu (learn, controller,
// channel, delete) is not built yet: a right press on a lane tab shows nothing.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "processor/MappableParameter.h"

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

/** The lane code an add-lane menu item stands for; nothing for a dismissed menu or a label. */
std::optional<int> laneMenuItemToCode (int item)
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

void PianoRollEditor::showLaneMenu (int, juce::Point<int>) {}

void PianoRollEditor::showAddLaneMenu (juce::Point<int> screenPosition, std::function<void (int)> onLaneChosen)
{
    juce::PopupMenu menu;
    menu.addItem (kLearnItem, juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xaf")) + " Learn...");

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

    showRollMenu (std::move (menu), screenPosition, [onLaneChosen = std::move (onLaneChosen)] (int item) {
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
