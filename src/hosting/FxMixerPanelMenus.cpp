// The mixer page's menus, pickers and file choosers: what a right click on a slot offers, the mix
// automation, and how an effect or a MIDI generator is chosen.

#include "hosting/FxMixerPanel.h"

#include "hosting/FxPickerPopup.h"
#include "hosting/scan/PluginScanner.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
// The ids start above 0 because JUCE reports 0 when a menu is dismissed without a choice.
enum SlotMenuId { openEditorId = 1, bypassId = 2, moveUpId = 5, moveDownId = 6, replaceId = 7, removeId = 8 };
constexpr int kAutomateMixId = 1;

/** Plug-in names that mark a MIDI generator, as lower-case substrings. */
const char* const kGeneratorNames[] = { "chordsketch", "scaler", "cthulhu", "ripchord", "instachord", "instacomposer",
                                        "chordjam", "riffer", "chordpotion", "phrasebox", "orb producer",
                                        "captain chords", "rapidcomposer", "harvest", "chord prism" };

bool isGeneratorName (const juce::String& name)
{
    // Only the name is lowered, so entries in the table must be lower case to match at all.
    // "Scaler 2" becomes "scaler 2", which contains "scaler".
    const auto lower = name.toLowerCase();
    for (const auto* known : kGeneratorNames)
        if (lower.contains (known))
            return true;
    return false;
}
} // namespace

juce::PopupMenu FxMixerPanel::buildSlotMenu (int slot) const
{
    const auto& chain = processor->fxChain;
    juce::PopupMenu menu;
    menu.addItem (openEditorId, "Open Editor");
    // The label names what a click will do, not the present state: a bypassed slot offers
    // "Enable". The slot must be in range here, since the array is indexed unchecked.
    menu.addItem (bypassId, chain.slots[(size_t) slot].bypass.load() ? "Enable" : "Bypass");
    menu.addSeparator();
    // A move needs a loaded neighbour on that side, so an effect cannot be moved into an empty
    // slot. applySlotMenuResult repeats both tests.
    menu.addItem (moveUpId, "Move Up", slot > 0 && slotLoaded (slot - 1));
    menu.addItem (moveDownId, "Move Down", slot < FxMixerGeometry::kNumSlots - 1 && slotLoaded (slot + 1));
    menu.addItem (replaceId, "Replace...");
    menu.addSeparator();
    menu.addItem (removeId, "Remove");
    return menu;
}

void FxMixerPanel::applySlotMenuResult (int slot, int result)
{
    if (result == 0)
        return;
    // The menu is asynchronous, so the slot may have been emptied while it was open. This also
    // rejects a slot number out of range.
    if (slotLoaded (slot))
    {
        auto& chain = processor->fxChain;
        switch (result)
        {
            case openEditorId: openSlotEditor (slot); break;
            case bypassId:
                // The value exchange returns is not needed; the new state is the opposite of the
                // one just loaded. Latency is updated after the flag has changed, so that it
                // reflects the new state.
                chain.slots[(size_t) slot].bypass.exchange (! chain.slots[(size_t) slot].bypass.load());
                processor->updateLatency();
                break;
            case moveUpId:
                // Tested again because the neighbour may have gone since the menu item was
                // enabled.
                if (slot > 0 && slotLoaded (slot - 1))
                    swapSlotsWithEditors (slot, slot - 1);
                break;
            case moveDownId:
                if (slot < FxMixerGeometry::kNumSlots - 1 && slotLoaded (slot + 1))
                    swapSlotsWithEditors (slot, slot + 1);
                break;
            // Opening the picker leaves the slot as it is; the present effect is not touched
            // unless something is picked or browsed for.
            case replaceId: openEffectPicker (slot); break;
            case removeId:
                // No editor is closed here: the panel closes a slot's window and frame through the
                // chain's onSlotWillChange hook, set in the constructor.
                chain.unloadSlot (slot);
                processor->updateLatency();
                break;
            default: break;
        }
    }
    repaint();
}

void FxMixerPanel::showSlotMenu (int slot)
{
    juce::Component::SafePointer<FxMixerPanel> self (this);
    buildSlotMenu (slot).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [self, slot] (int result)
    {
        if (self != nullptr)
            self->applySlotMenuResult (slot, result);
    });
}

void FxMixerPanel::showAutomationMenu (int slot)
{
    juce::PopupMenu menu;
    menu.addItem (kAutomateMixId, "Automate Mix in Expression Lane");
    // The mouse position is taken now and passed as a one-pixel area, so the menu opens where the
    // click was made.
    const auto at = juce::Desktop::getMousePosition();
    juce::Component::SafePointer<FxMixerPanel> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }), [self, slot] (int result)
    {
        if (self != nullptr && result == kAutomateMixId)
            self->automateSlotMix (slot);
    });
}

void FxMixerPanel::automateSlotMix (int slot)
{
    if (slot < 0 || slot >= FxMixerGeometry::kNumSlots)
        return;
    const auto& name = processor->fxChain.slots[(size_t) slot].name;

    // Only a proxy that is free or already this slot's mix: taking another slot's mix proxy
    // would silently move that slot's lane onto this one.
    const int index = processor->mapFxMix (slot, name);
    // A negative index means no proxy could be mapped, so the owner is not told and no lane opens.
    if (index < 0)
        return;
    if (onAutomateMix)
        onAutomateMix (index, FxMixerGeometry::mixLaneName (name, slot));
}

std::vector<FxMixerGeometry::PickerEntry> FxMixerPanel::effectPickerEntries()
{
    std::vector<FxMixerGeometry::PickerEntry> entries;
    auto* scanner = processor->getPluginScanner();
    if (scanner == nullptr)
        return entries;

    // A described class lists by its kind; a bundle that was not described lists by its rating.
    auto isKnownEffect = [] (const ScanResult& r)
    {
        return r.isEffect() || (! r.isInstrument() && r.tier == (int) CompatTier::NotSynth);
    };
    auto mayBeEffect = [] (const ScanResult& r)
    {
        return r.kind == (int) PluginKind::unknown && r.tier == (int) CompatTier::Unknown;
    };

    auto results = scanner->copyResults();
    // The cache is read only when the results hold nothing this list could show, and a successful
    // read needs a fresh copy. Results that contain only instruments therefore still trigger it.
    if (std::none_of (results.begin(), results.end(), [&] (const ScanResult& r) { return isKnownEffect (r) || mayBeEffect (r); })
        && scanner->loadScanResultsCache())
        results = scanner->copyResults();

    // Two passes put the known effects ahead of the uncertain ones and keep scan order within each
    // group: uncertain A, known B, known C list as B, C, A. The third field records which group an
    // entry is in.
    for (const auto& r : results)
        if (isKnownEffect (r))
            entries.push_back ({ r.name, r.path, true, r.pluginClass });
    for (const auto& r : results)
        if (mayBeEffect (r))
            entries.push_back ({ r.name, r.path, false, r.pluginClass });
    return entries;
}

std::vector<FxMixerGeometry::PickerEntry> FxMixerPanel::generatorPickerEntries()
{
    std::vector<FxMixerGeometry::PickerEntry> entries;
    auto* scanner = processor->getPluginScanner();
    if (scanner == nullptr)
        return entries;

    auto results = scanner->copyResults();
    // Unlike the effect list, this reads the cache only when there are no results at all, not when
    // none of them is a generator.
    if (results.isEmpty() && scanner->loadScanResultsCache())
        results = scanner->copyResults();

    juce::StringArray paths;
    for (const auto& r : results)
    {
        // Several results can share one path, as when a bundle holds more than one class. The
        // first whose name matches wins, since the path is all that loading a generator uses.
        if (! isGeneratorName (r.name) || r.path.isEmpty() || paths.contains (r.path))
            continue;
        const juce::File file (r.path);
        // exists() also accepts a folder, which a plug-in bundle may be; existsAsFile() would drop
        // those.
        if (! file.exists())
            continue;
        paths.add (r.path);
        entries.push_back ({ r.name, r.path, true, r.pluginClass });
    }
    return entries;
}

void FxMixerPanel::openEffectPicker (int slot)
{
    auto* scanner = processor->getPluginScanner();
    // Without a scanner the popup still opens, with an empty list and the deep-scan flag false,
    // and browsing still works.
    auto popup = std::make_unique<FxPickerPopup> (effectPickerEntries(), scanner != nullptr && scanner->hasDeepScanResults());
    juce::Component::SafePointer<FxMixerPanel> self (this);
    popup->onPick = [self, slot] (const juce::String& path, const juce::String& pluginClass)
    {
        if (self != nullptr)
            self->loadEffectFromFile (slot, path, pluginClass);
    };
    popup->onBrowse = [self, slot]
    {
        if (self != nullptr)
            self->browseForPlugin (false, slot);
    };
    updateLayout();
    // The rectangles are refreshed just before use so that the popup points at the current row.
    // The clamp affects only that anchor; the callbacks keep the slot as given.
    launchPicker (std::move (popup), slotRowRects[(size_t) juce::jlimit (0, FxMixerGeometry::kNumSlots - 1, slot)]);
}

void FxMixerPanel::openGeneratorPicker()
{
    auto* scanner = processor->getPluginScanner();
    auto popup = std::make_unique<FxPickerPopup> (generatorPickerEntries(), scanner != nullptr && scanner->hasDeepScanResults());
    popup->noun = "MIDI generators";
    juce::Component::SafePointer<FxMixerPanel> self (this);
    // The class is ignored because loadGeneratorFromFile takes only a path.
    popup->onPick = [self] (const juce::String& path, const juce::String&)
    {
        if (self != nullptr)
            self->loadGeneratorFromFile (path);
    };
    popup->onBrowse = [self]
    {
        // The -1 is a filler: browseForPlugin does not use the slot when choosing a generator.
        if (self != nullptr)
            self->browseForPlugin (true, -1);
    };
    updateLayout();
    launchPicker (std::move (popup), generatorRowRect);
}

void FxMixerPanel::launchPicker (std::unique_ptr<FxPickerPopup> popup, juce::Rectangle<float> target)
{
    // With no parent component given, CallOutBox expects its target in screen coordinates, hence
    // the conversion.
    const auto onScreen = localAreaToGlobal (target.getSmallestIntegerContainer());
    juce::CallOutBox::launchAsynchronously (std::move (popup), onScreen, nullptr);
}

void FxMixerPanel::browseForPlugin (bool forGenerator, int slot)
{
    const juce::String pattern = "*.vst3;*.clap";
    // Held in a member because the chooser must outlive this call while its dialog is open.
    // Browsing again replaces the earlier chooser.
    fileChooser = std::make_unique<juce::FileChooser> (forGenerator ? "Load MIDI Generator" : "Load Effect", juce::File(),
                                                       pattern.isEmpty() ? juce::String ("*") : pattern, true);
    juce::Component::SafePointer<FxMixerPanel> self (this);
    // A plug-in bundle may be a folder, so both can be chosen.
    const int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::canSelectDirectories;
    fileChooser->launchAsync (chooserFlags, [self, forGenerator, slot] (const juce::FileChooser& chooser)
    {
        if (self == nullptr)
            return;
        // A cancelled dialog yields an empty File, whose path is empty, so nothing is loaded.
        const auto path = chooser.getResult().getFullPathName();
        if (path.isEmpty())
            return;
        if (forGenerator)
            self->loadGeneratorFromFile (path);
        else
            self->loadEffectFromFile (slot, path);
    });
}
