// Where the mixer page shows plug-in editors: docked frames, floating windows, the moves between
// them and the MIDI generator's window. Frames and windows are bound to their plug-in instance,
// not to a slot number, so that a reorder never turns one effect's buttons onto another.

#include "hosting/FxMixerPanel.h"

#include "hosting/FxEditorFrame.h"
#include "hosting/FxFloatHost.h"
#include "hosting/GenFloatWindow.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

namespace
{
std::unique_ptr<juce::Component> editorOf (juce::AudioPluginInstance& plugin)
{
    if (auto* active = plugin.getActiveEditor())
        return std::unique_ptr<juce::Component> (active);
    return std::unique_ptr<juce::Component> (plugin.createEditorIfNeeded());
}

/** The editor for a docked frame or a floating window that takes over from another. A plug-in's
    editor keeps its native window embedded in the desktop window it was first shown in: moved
    live into another one it shows blank, and deleting it later corrupts the heap. So a plug-in's
    editor is closed and made anew for its new place; any other component moves as it is. */
std::unique_ptr<juce::Component> editorForNewPlace (juce::AudioPluginInstance* plugin, std::unique_ptr<juce::Component> current)
{
    if (plugin == nullptr || dynamic_cast<juce::AudioProcessorEditor*> (current.get()) == nullptr)
        return current;
    current.reset();   // the plug-in lets go of its editor before it makes the next one
    return editorOf (*plugin);
}
} // namespace

void FxMixerPanel::openSlotEditor (int slot)
{
    if (! slotLoaded (slot))
        return;
    if (auto& frame = editorFrames[(size_t) slot])
    {
        frame->toFront (true);
        return;
    }
    if (auto& window = editorWindows[(size_t) slot])
    {
        window->toFront (true);
        return;
    }
    if (auto editor = editorOf (*processor->fxChain.slots[(size_t) slot].plugin))
        showSlotEditorFrame (slot, std::move (editor));
}

void FxMixerPanel::showSlotEditorFrame (int slot, std::unique_ptr<juce::Component> editor)
{
    juce::Component* parent = synthPage != nullptr && synthPage->isVisible() ? synthPage : getParentComponent();
    if (parent == nullptr || editor == nullptr || ! slotLoaded (slot))
        return;

    const auto* plugin = processor->fxChain.slots[(size_t) slot].plugin.get();
    juce::Component::SafePointer<FxMixerPanel> self (this);
    auto frame = std::make_unique<FxEditorFrame> (
        processor->fxChain.slots[(size_t) slot].name, std::move (editor),
        [self, plugin]
        {
            juce::MessageManager::callAsync ([self, plugin] { if (self != nullptr) self->closeSlotFrame (plugin); });
        },
        [self, plugin]
        {
            juce::MessageManager::callAsync ([self, plugin] { if (self != nullptr) self->popOutSlot (plugin); });
        });
    frame->owner = this;
    frame->isMidiEnabled = [self, plugin] { return self != nullptr && self->isSlotMidiEnabled (plugin); };
    frame->setMidiEnabled = [self, plugin] (bool on)
    {
        if (self != nullptr)
            self->setSlotMidiEnabled (plugin, on);
    };

    // What a new frame keeps clear of: the parent's visible children but the ones it lies on (the
    // roll, a page), and this panel. A plug-in's editor is a native window that would hide the
    // panel's rows and take their clicks.
    const auto area = frameAreaIn (*parent);
    std::vector<juce::Rectangle<int>> children;
    for (auto* child : parent->getChildren())
        if (child->isVisible() && ! child->getBounds().contains (area))
            children.push_back (child->getBounds());
    if (isShowing() && getParentComponent() != parent)
        children.push_back (parent->getLocalArea (getParentComponent(), getBounds()));
    frame->setTopLeftPosition (FxMixerGeometry::placeFrameIn (slot, area,
                                                              { frame->getWidth(), frame->getHeight() }, children,
                                                              Settings::get().getUiScale()));
    frame->setVisible (true);
    parent->addAndMakeVisible (*frame);
    frame->toFront (true);
    editorFrames[(size_t) slot] = std::move (frame);
}

juce::Rectangle<int> FxMixerPanel::frameAreaIn (const juce::Component& parent) const
{
    const auto whole = parent.getLocalBounds();

    if (&parent == synthPage || frameArea == nullptr)
        return whole;

    const auto area = frameArea().getIntersection (whole);
    return area.isEmpty() ? whole : area;
}

void FxMixerPanel::setDockedFramesHidden (bool hidden)
{
    for (auto& frame : editorFrames)
        if (frame != nullptr && frame->getParentComponent() != synthPage)
            frame->setVisible (! hidden);
}

void FxMixerPanel::closeSlotFrame (const juce::AudioPluginInstance* plugin)
{
    const int slot = findSlotOf (plugin);
    if (slot >= 0)
        editorFrames[(size_t) slot].reset();
}

void FxMixerPanel::popOutSlot (const juce::AudioPluginInstance* plugin)
{
    const int slot = findSlotOf (plugin);
    if (slot < 0 || editorFrames[(size_t) slot] == nullptr)
        return;
    auto editor = editorForNewPlace (processor->fxChain.slots[(size_t) slot].plugin.get(),
                                     editorFrames[(size_t) slot]->releaseEditor());
    editorFrames[(size_t) slot].reset();
    if (editor != nullptr)
        editorWindows[(size_t) slot] = buildFloatingWindow (slot, std::move (editor));
}

void FxMixerPanel::redockSlot (const juce::AudioPluginInstance* plugin)
{
    const int slot = findSlotOf (plugin);
    if (slot < 0 || editorWindows[(size_t) slot] == nullptr)
        return;
    auto& window = *editorWindows[(size_t) slot];
    if (window.host != nullptr && window.editor != nullptr)
    {
        window.host->removeChildComponent (window.editor.get());
        window.host->editor = nullptr;
    }
    auto editor = std::move (window.editor);
    editorWindows[(size_t) slot].reset();
    editor = editorForNewPlace (processor->fxChain.slots[(size_t) slot].plugin.get(), std::move (editor));
    if (editor != nullptr)
        showSlotEditorFrame (slot, std::move (editor));
}

std::unique_ptr<FxMixerPanel::FxEditorWindow> FxMixerPanel::buildFloatingWindow (int slot,
                                                                                std::unique_ptr<juce::Component> editor)
{
    const float s = Settings::get().getUiScale();
    const auto* plugin = processor->fxChain.slots[(size_t) slot].plugin.get();
    juce::Component::SafePointer<FxMixerPanel> self (this);

    auto window = std::make_unique<FxEditorWindow> (processor->fxChain.slots[(size_t) slot].name);
    // The window's own close button acts at once: the window is not inside its own mouse handler.
    window->onClose = [self, plugin]
    {
        if (self == nullptr)
            return;
        const int at = self->findSlotOf (plugin);
        if (at >= 0)
            self->editorWindows[(size_t) at].reset();
    };

    auto host = std::make_unique<FxFloatHost>();
    auto* windowPtr = window.get();
    host->onRedock = [self, plugin]
    {
        juce::MessageManager::callAsync ([self, plugin] { if (self != nullptr) self->redockSlot (plugin); });
    };
    host->onPinChanged = [windowPtr] (bool pinned) { windowPtr->setAlwaysOnTop (pinned); };
    host->setSize (std::max (editor->getWidth(), (int) (220.0f * s)), editor->getHeight() + (int) (30.0f * s));
    host->editor = editor.get();
    host->addAndMakeVisible (*editor);
    host->resized();
    window->editor = std::move (editor);
    window->setContentNonOwned (host.get(), true);
    window->host = std::move (host);
    window->setResizable (false, false);
    window->centreWithSize (window->getWidth(), window->getHeight());
    window->setAlwaysOnTop (true);
    window->setVisible (true);
    window->toFront (true);
    window->host->isMidiEnabled = [self, plugin] { return self != nullptr && self->isSlotMidiEnabled (plugin); };
    window->host->setMidiEnabled = [self, plugin] (bool on)
    {
        if (self != nullptr)
            self->setSlotMidiEnabled (plugin, on);
    };
    return window;
}

void FxMixerPanel::openGeneratorEditor()
{
    auto& gen = processor->midiGenerator;
    if (gen.plugin == nullptr)
        return;
    if (generatorWindow != nullptr)
    {
        generatorWindow->toFront (true);
        return;
    }
    auto editor = editorOf (*gen.plugin);
    if (editor == nullptr)
        return;

    generatorWindow.reset();
    generatorWindow = std::make_unique<GenFloatWindow> (gen.name, *this);
    const int w = std::max (editor->getWidth(), 220), h = std::max (editor->getHeight(), 120);
    generatorWindow->setContentOwned (editor.release(), true);
    generatorWindow->centreWithSize (w, h);
    generatorWindow->setVisible (true);
}
