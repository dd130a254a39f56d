/*
 * Builds the scan panel's popup menus and offset prompt, and writes the answers into
 * roll.floatingPanels.scan or the roll's AudioScan. Each menu's show function passes the built
 * menu to showRollMenu with a callback into the matching handle function, so the item ids must
 * agree between the two. FFT and offset answers end in reanalyse, which has to run after the new
 * setting is stored, since reimport takes no arguments. roll.audioScan can be null and is tested
 * before use; the panel menu needs no scan.
 */
#include "roll/commands/RollScanMenus.h"

#include "roll/view/PianoRollEditor.h"
#include "voice/AudioScan.h"

#include <cmath>

namespace
{
constexpr int kOffsetMessageMs = 4000;

// Each size id is the stored detail code plus one, not in order of size: code 0 is 1024 and code 4
// is 512. The blend mode ids must stay last and in a row, because handleFftMenu tells them apart
// with item >= sharpItem and subtracts.
enum FftItem
{
    size1024Item = 1, size2048Item, size4096Item, size8192Item, size512Item, blendItem,
    sharpItem, brightItem, bandsItem
};

constexpr int kBlendCode = blendItem - 1;

using SafeRoll = juce::Component::SafePointer<PianoRollEditor>;
} // namespace

//==================================================================================================
juce::PopupMenu RollScanMenus::buildPanelMenu (const PianoRollEditor& roll)
{
    const auto& panel = roll.floatingPanels.scan;
    juce::PopupMenu menu;
    menu.addItem (1, panel.scanPanelCollapsed ? "Show Settings" : "Hide Settings");
    menu.addItem (2, panel.scanPanelLocked ? "Unlock" : "Lock");
    return menu;
}

void RollScanMenus::handlePanelMenu (PianoRollEditor& roll, int item)
{
    auto& panel = roll.floatingPanels.scan;

    if (item == 1)
        panel.scanPanelCollapsed = ! panel.scanPanelCollapsed;
    else if (item == 2)
        panel.scanPanelLocked = ! panel.scanPanelLocked;
    else
        return;

    roll.repaintRoll();
}

void RollScanMenus::showPanelMenu (PianoRollEditor& roll, juce::Point<int> screenPosition)
{
    roll.showRollMenu (buildPanelMenu (roll), screenPosition, [safe = SafeRoll (&roll)] (int item)
    {
        if (auto* alive = safe.getComponent())
            handlePanelMenu (*alive, item);
    });
}

//==================================================================================================
juce::PopupMenu RollScanMenus::buildFftMenu (const AudioScan& scan)
{
    juce::PopupMenu menu;
    // The tick compares with item - 1, so detail 2 ticks the 4096 entry, id 3.
    const auto addSize = [&menu, &scan] (int item, const char* text) {
        menu.addItem (item, text, true, scan.detail == item - 1);
    };

    addSize (size512Item, "512");
    addSize (size1024Item, "1024");
    addSize (size2048Item, "2048");
    addSize (size4096Item, "4096");
    addSize (size8192Item, "8192");
    menu.addSeparator();
    addSize (blendItem, "BLEND (multi-res 1k-8k)");

    if (scan.detail == kBlendCode)
    {
        menu.addSectionHeader ("Blend mode");
        menu.addItem (sharpItem, "Sharp - resolutions must agree", true, scan.blendMode == 0);
        menu.addItem (brightItem, "Bright - union of all", true, scan.blendMode == 1);
        menu.addItem (bandsItem, "Bands - bass long, treble short", true, scan.blendMode == 2);
    }

    return menu;
}

bool RollScanMenus::handleFftMenu (PianoRollEditor& roll, int item)
{
    auto* scan = roll.audioScan;

    if (scan == nullptr || item < size1024Item || item > bandsItem)
        return false;

    // Analysing the same audio the same way again would only make the musician wait.
    int& field = item >= sharpItem ? scan->blendMode : scan->detail;
    // Id 3 gives detail 2 (4096), id 8 gives blendMode 1 (Bright). The reference above is picked
    // by the same test, so both conditions must change together.
    const int value = item >= sharpItem ? item - sharpItem : item - 1;

    if (field == value)
        return false;

    field = value;
    reanalyse (roll);
    return true;
}

void RollScanMenus::reanalyse (PianoRollEditor& roll)
{
    if (roll.audioScan == nullptr)
        return;

    roll.audioScan->reimport();
    roll.startTick (PianoRollEditor::kTickIntervalMs);
    roll.repaintRoll();
}

void RollScanMenus::showFftMenu (PianoRollEditor& roll, juce::Point<int> screenPosition)
{
    if (roll.audioScan == nullptr)
        return;

    // The answer comes later, so the callback keeps no AudioScan pointer: handleFftMenu fetches
    // the scan again and tests it for null.
    roll.showRollMenu (buildFftMenu (*roll.audioScan), screenPosition, [safe = SafeRoll (&roll)] (int item)
    {
        if (auto* alive = safe.getComponent())
            handleFftMenu (*alive, item);
    });
}

void RollScanMenus::showAudioOffsetBox (PianoRollEditor& roll)
{
    // Without a scan the box still opens, showing 0.00, and applyAudioOffsetText refuses the
    // answer if there is still none.
    const double current = roll.audioScan != nullptr ? roll.audioScan->offsetBeats.load() : 0.0;

    roll.promptForText ({ "Set Audio Offset", "Enter the start offset in beats.\n0 = no offset.", "offset", "Beats",
                          juce::String (current, 2) },
                        [safe = SafeRoll (&roll)] (bool ok, juce::String text)
                        {
                            if (auto* alive = safe.getComponent(); ok && alive != nullptr)
                                applyAudioOffsetText (*alive, text);
                        });
}

bool RollScanMenus::applyAudioOffsetText (PianoRollEditor& roll, const juce::String& text)
{
    auto* scan = roll.audioScan;

    if (scan == nullptr)
        return false;

    // Text without a number reads 0 (no offset); "1e999" reads as infinity, which no import can
    // start from.
    const double beats = text.trim().getDoubleValue();

    if (! std::isfinite (beats))
    {
        roll.showStatusMessage ("The offset must be a finite number of beats", kOffsetMessageMs);
        return false;
    }

    // Stored before the import that is to use it. Unlike the FFT choices, entering the offset
    // already in use still imports again.
    scan->offsetBeats = beats;

    // The stored audio again, from the new start, when its file is still there.
    reanalyse (roll);
    return true;
}
