/*
 * Keeps the mixer panel in step with the effect chain and the output level, and starts plug-in
 * loads. The constructor hooks the panel into the chain and the generator and starts the tick. The
 * tick compares the chain's generation counter with the values last handled, corrects size and
 * position, steps the meter and repaints what changed. FxMixerGeometry does the layout maths, and
 * updateLayout stores its rectangles, which are only as fresh as that last call. Load callbacks
 * check that the panel still exists before touching it. Editor windows and frames are indexed by
 * slot, so they must move and close with it.
 */
#include "hosting/FxMixerPanel.h"

#include "hosting/FxEditorFrame.h"
#include "hosting/FxFloatHost.h"
#include "hosting/FxPickerPopup.h"
#include "hosting/GenFloatWindow.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

int fxMixerPanelWidth()
{
    // The cast drops the fraction: a scale of 1.25 gives 412.5, then 412. timerCallback holds the
    // panel to this width.
    return (int) (330.0f * Settings::get().getUiScale());
}

FxMixerPanel::FxMixerPanel (NorvalentoAudioProcessor& processorToMix) : processor (&processorToMix)
{
    clock = [] { return juce::Time::getMillisecondCounter(); };

    juce::Component::SafePointer<FxMixerPanel> self (this);
    auto& chain = processor->fxChain;
    // The bare pointer is good only until the destructor clears this hook. The message posted by
    // the next hook can outlive the panel, so that one carries a SafePointer.
    chain.onSlotWillChange = [this] (int slot) { closeSlotWindows (slot); };

    // A restore may report a missing file from any thread, so the message only travels by post.
    chain.onSlotMissing = [self] (int slot, const juce::String& name)
    {
        const auto text = FxMixerGeometry::missingSlotMessage (slot, name);
        juce::MessageManager::callAsync ([self, text]
        {
            if (self != nullptr)
                self->showStatus (text);
        });
    };
    processor->midiGenerator.onWillReplace = [this] { generatorWindow.reset(); };

    tickPacing.start();
}

FxMixerPanel::~FxMixerPanel()
{
    // The tick and the hooks go first: two of the hooks hold a bare pointer and reset the very
    // windows released below.
    tickPacing.stop();
    processor->fxChain.onSlotWillChange = nullptr;
    processor->fxChain.onSlotMissing = nullptr;
    processor->midiGenerator.onWillReplace = nullptr;

    generatorWindow.reset();
    for (auto& window : editorWindows)
        window.reset();
    for (auto& frame : editorFrames)
        frame.reset();
    fileChooser.reset();
}

bool FxMixerPanel::slotLoaded (int slot) const
{
    // The range tests must stay in front, because they keep a slot such as -1 from ever indexing
    // the array.
    return slot >= 0 && slot < FxMixerGeometry::kNumSlots && processor->fxChain.slots[(size_t) slot].plugin != nullptr;
}

juce::uint32 FxMixerPanel::now() const
{
    // The clock is a public, replaceable function, and calling an empty std::function would throw,
    // hence the fallback.
    return clock != nullptr ? clock() : juce::Time::getMillisecondCounter();
}

int FxMixerPanel::getSlotRowCount() const
{
    std::array<bool, FxMixerGeometry::kNumSlots> loaded {};
    for (int i = 0; i < FxMixerGeometry::kNumSlots; ++i)
        loaded[(size_t) i] = slotLoaded (i);
    return FxMixerGeometry::slotRowCount (loaded);
}

int FxMixerPanel::getPreferredHeight() const
{
    return FxMixerGeometry::preferredHeight (Settings::get().getUiScale(), getSlotRowCount());
}

void FxMixerPanel::updateLayout()
{
    applyLayout (FxMixerGeometry::computeLayout ((float) getWidth(), Settings::get().getUiScale(), getSlotRowCount()));
}

void FxMixerPanel::applyLayout (const FxMixerGeometry::Layout& l)
{
    scale = l.scale;
    pad = l.pad;
    masterTop = l.masterTop;
    closeRect = l.closeRect;
    masterFaderRect = l.masterFaderRect;
    meterRect = l.meterRect;
    instrumentRowRect = l.instrumentRowRect;
    instrumentKnobRect = l.instrumentKnobRect;
    instrumentNameRect = l.instrumentNameRect;
    generatorRowRect = l.generatorRowRect;
    generatorBypassRect = l.generatorBypassRect;
    generatorRemoveRect = l.generatorRemoveRect;
    slotRowRects = l.slotRowRects;
    slotKnobRects = l.slotKnobRects;
    slotFaderRects = l.slotFaderRects;
    slotRemoveRects = l.slotRemoveRects;
}

void FxMixerPanel::showOpenFxEditorWindows()
{
    for (auto& window : editorWindows)
        if (window != nullptr)
            window->setVisible (true);
}

void FxMixerPanel::timerCallback()
{
    auto& chain = processor->fxChain;
    // Read once, so the layout and paint checks of this tick agree; a change that lands later is
    // caught by the next tick.
    const int generation = chain.generation.load();
    const int wantWidth = fxMixerPanelWidth(), wantHeight = getPreferredHeight();
    const bool needsResize = getWidth() != wantWidth || getHeight() != wantHeight;

    if (generation != lastLayoutGeneration || needsResize)
    {
        lastLayoutGeneration = generation;
        setBounds (getX(), getY(), wantWidth, wantHeight);
        if (auto* parent = getParentComponent())
        {
            // This runs after setBounds, so a panel that has just grown by a row is kept inside
            // its parent at its new size.
            const auto inside = FxMixerGeometry::keepPanelInside (getPosition(), { getWidth(), getHeight() },
                                                                  { parent->getWidth(), parent->getHeight() });
            if (inside != getPosition())
                setTopLeftPosition (inside);
        }
    }

    // A hidden panel's meter keeps smoothing; showing the panel repaints it whole.
    if (stepMeter() && isShowing())
    {
        updateLayout();
        const auto area = meterRect.getSmallestIntegerContainer();
        // Each edge is moved from the original area: x 10 to 110 and y 100 to 120 become x 8 to
        // 112 and y 86 to 148.
        repaint (area.withLeft (area.getX() - 2).withRight (area.getRight() + 2)
                     .withTop (area.getY() - 14).withBottom (area.getBottom() + 28));
    }

    // Tracked apart from the layout generation, so a chain change that leaves the size alone still
    // repaints the whole panel.
    if (generation != lastPaintGeneration)
    {
        lastPaintGeneration = generation;
        repaint();
    }
}

bool FxMixerPanel::stepMeter()
{
    auto& feeds = processor->monitoring;
    const float left = feeds.outputPeakLeft.load(), right = feeds.outputPeakRight.load();
    const auto l = FxMixerGeometry::meterStep ({ meterLevelLeft, meterPeakLeft }, left);
    const auto r = FxMixerGeometry::meterStep ({ meterLevelRight, meterPeakRight }, right);
    meterLevelLeft = l.level;
    meterPeakLeft = l.peak;
    meterLevelRight = r.level;
    meterPeakRight = r.peak;
    // The raw peaks are tested, not the smoothed levels, so a single loud reading is enough.
    // Nothing in this step puts the light out again.
    if (left >= FxMixerGeometry::kClipPeak || right >= FxMixerGeometry::kClipPeak)
        clipLatched = true;

    // As the meter's painter places them: a level far below the scale ends its bar at the left
    // edge, however small it still gets.
    const auto end = [] (float level) { return FxMixerGeometry::meterPosition (FxMixerGeometry::faderDb (level)); };
    // A peak of exactly kPeakMarkMin gets no mark either; -1 stands for none.
    const auto mark = [&end] (float peak) { return peak > kPeakMarkMin ? end (peak) : -1.0f; };
    const std::array<float, 5> look { end (meterLevelLeft), end (meterLevelRight), mark (meterPeakLeft),
                                      mark (meterPeakRight), clipLatched ? 1.0f : 0.0f };

    // The clip entry is only ever 0 or 1, so the initial -2 cannot match and the first step always
    // reports a change.
    if (look == meterShown)
        return false;

    meterShown = look;
    return true;
}

void FxMixerPanel::closeSlotWindows (int slot)
{
    if (slot < 0 || slot >= FxMixerGeometry::kNumSlots)
        return;
    editorWindows[(size_t) slot].reset();
    editorFrames[(size_t) slot].reset();
}

void FxMixerPanel::showStatus (const juce::String& text)
{
    statusMessage = text;
    statusTime = now();
    repaint();
}

juce::String FxMixerPanel::loadFailureText (int slot, const juce::String& reason)
{
    // A loader's reason may run to paragraphs (the file, what to try): the status line has room
    // for its first, which says what happened.
    const auto headline = reason.upToFirstOccurrenceOf ("\n", false, false).trim();
    // Slot 0 with the reason "Bad file", a line break and more text gives "Slot 1: Bad file". An
    // empty first line gives the stock wording instead.
    return "Slot " + juce::String (slot + 1) + ": " + (headline.isNotEmpty() ? headline : juce::String ("could not load that plugin"));
}

void FxMixerPanel::loadEffectFromFile (int slot, const juce::String& path, const juce::String& pluginClass)
{
    juce::Component::SafePointer<FxMixerPanel> self (this);
    processor->fxChain.loadSlotPlugin (slot, path, processor->synthHost.getFormatManager(),
                                       [self, slot] (bool ok, const juce::String& message)
    {
        if (self == nullptr)
            return;
        // Latency is updated on failure as well as on success, before any editor opens.
        self->processor->updateLatency();
        self->repaint();
        if (ok)
            self->openSlotEditor (slot);
        else
            self->showStatus (FxMixerPanel::loadFailureText (slot, message));
    },
    pluginClass);
}

void FxMixerPanel::loadGeneratorFromFile (const juce::String& path)
{
    juce::Component::SafePointer<FxMixerPanel> self (this);
    processor->midiGenerator.loadPlugin (path, processor->synthHost.getFormatManager(),
                                         [self] (bool ok, const juce::String&)
    {
        if (self == nullptr)
            return;
        if (ok)
            self->openGeneratorEditor();
        else
            self->showStatus ("MIDI GEN: could not load that plugin");
        self->repaint();
    });
}

int FxMixerPanel::findSlotOf (const juce::AudioPluginInstance* plugin) const
{
    // Empty slots hold a null plug-in, so without this test a null argument would match the first
    // empty slot.
    if (plugin == nullptr)
        return -1;
    for (int i = 0; i < FxMixerGeometry::kNumSlots; ++i)
        if (processor->fxChain.slots[(size_t) i].plugin.get() == plugin)
            return i;
    return -1;
}

bool FxMixerPanel::isSlotMidiEnabled (const juce::AudioPluginInstance* plugin) const
{
    const int slot = findSlotOf (plugin);
    return slot >= 0 && processor->fxChain.slots[(size_t) slot].recvMidi.load();
}

void FxMixerPanel::setSlotMidiEnabled (const juce::AudioPluginInstance* plugin, bool enabled)
{
    const int slot = findSlotOf (plugin);
    if (slot >= 0)
        processor->fxChain.slots[(size_t) slot].recvMidi.exchange (enabled);
}

void FxMixerPanel::swapSlotsWithEditors (int a, int b)
{
    // Both indexes must be valid, as nothing here checks them. The editors are swapped along with
    // the chain, since closeSlotFrame and popOutSlot find the plug-in's slot and then use the
    // frame at that index.
    processor->fxChain.swapSlots (a, b);
    std::swap (editorWindows[(size_t) a], editorWindows[(size_t) b]);
    std::swap (editorFrames[(size_t) a], editorFrames[(size_t) b]);
}
