#pragma once

#include "hosting/FxMixerGeometry.h"
#include "ui/foundation/RefreshPacedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class NorvalentoAudioProcessor;
class GenFloatWindow;

namespace juce
{
class AudioPluginInstance;
}

/** The docked panel's width: 330 pixels times the UI scale. */
int fxMixerPanelWidth();

/** The mixer page: a draggable panel over the editor with the MIDI-generator row, the instrument
    and its gain knob, up to four effect rows (mix knob, gain fader, remove) and the master fader
    with its stereo meter. It reads and edits the effect chain and the generator slot directly on
    the message thread, and owns the effects' editors, docked in frames or floating in windows. */
class FxMixerPanel : public juce::Component,
                     private juce::Timer
{
public:
    class FxEditorFrame;
    class FxEditorWindow;
    class FxFloatHost;
    class FxPickerPopup;

    explicit FxMixerPanel (NorvalentoAudioProcessor& processor);
    ~FxMixerPanel() override;

    /** Rows shown: slots up to the last loaded one plus one empty row, at most four. */
    int getSlotRowCount() const;
    int getPreferredHeight() const;
    void updateLayout();

    /** Shows the floating effect editor windows again (the synth page calls this when it shows). */
    void showOpenFxEditorWindows();

    void openEffectPicker (int slot);
    void openGeneratorPicker();
    /** Loads into the slot; a load that fails says why on the status line. */
    void loadEffectFromFile (int slot, const juce::String& path, const juce::String& pluginClass = {});
    /** "Slot " + the slot counted from 1 + ": " + why the load failed. */
    static juce::String loadFailureText (int slot, const juce::String& reason);
    void loadGeneratorFromFile (const juce::String& path);
    void openGeneratorEditor();
    void setSlotGainFromX (float x);
    void openSlotEditor (int slot);
    void showSlotEditorFrame (int slot, std::unique_ptr<juce::Component> editor);
    /** Opens the slot's automation lane: maps a proxy to its mix (once) and tells the owner. */
    void automateSlotMix (int slot);
    void showSlotMenu (int slot);
    void showAutomationMenu (int slot);
    /** The slot menu's items; a result is handled by applySlotMenuResult. */
    juce::PopupMenu buildSlotMenu (int slot) const;
    void applySlotMenuResult (int slot, int result);
    /** The picker's entries: effects from the scan results, or the known MIDI generators. */
    std::vector<FxMixerGeometry::PickerEntry> effectPickerEntries();
    std::vector<FxMixerGeometry::PickerEntry> generatorPickerEntries();

    /** The slot that holds this plug-in now, -1 when none does: a window opened for an effect
        keeps addressing that effect after the slots are reordered. */
    int findSlotOf (const juce::AudioPluginInstance* plugin) const;
    void closeSlotFrame (const juce::AudioPluginInstance* plugin);
    void popOutSlot (const juce::AudioPluginInstance* plugin);
    void redockSlot (const juce::AudioPluginInstance* plugin);
    bool isSlotMidiEnabled (const juce::AudioPluginInstance* plugin) const;
    void setSlotMidiEnabled (const juce::AudioPluginInstance* plugin, bool enabled);
    void swapSlotsWithEditors (int a, int b);

    void paint (juce::Graphics&) override;
    void paintSlotRow (juce::Graphics&, int row, juce::Colour accent);
    void paintMasterSection (juce::Graphics&, juce::Colour accent);
    void paintMeterBar (juce::Graphics&, float y, float height, float level, float peak);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void timerCallback() override;

    /** One step of the meter's smoothing, as each tick makes it; true when what the meter draws
        changed: a bar's end, a peak mark or the clip light. A meter at rest draws the same pixels
        every tick, and its area is repainted only when this says so. */
    bool stepMeter();

    /** The current millisecond counter; tests drive it. */
    std::function<juce::uint32()> clock;

    std::function<void()> onClose;
    std::function<void()> onInstrumentClick;
    std::function<void (int parameterIndex, const juce::String& laneName)> onAutomateMix;
    std::function<void (juce::Point<int>)> onMove;
    std::function<void (juce::Point<int>)> onMoveEnd;

    /** Where in the editor window a frame docked there may go (the window's own controls stay
        free); the whole window when not set. On the synth page the page is theirs. */
    std::function<juce::Rectangle<int>()> frameArea;
    /** The area a frame in this parent may take. */
    juce::Rectangle<int> frameAreaIn (const juce::Component& parent) const;
    /** Hides or shows again the frames docked in the editor window, with the panel. */
    void setDockedFramesHidden (bool hidden);

    juce::Component* synthPage = nullptr;
    NorvalentoAudioProcessor* processor = nullptr;
    std::array<std::unique_ptr<FxEditorWindow>, FxMixerGeometry::kNumSlots> editorWindows;
    std::array<std::unique_ptr<FxEditorFrame>, FxMixerGeometry::kNumSlots> editorFrames;
    std::unique_ptr<juce::FileChooser> fileChooser;

    float scale = 1.0f;
    float pad = 12.0f;
    float masterTop = 0.0f;
    juce::Rectangle<float> closeRect, masterFaderRect, meterRect, instrumentRowRect, instrumentKnobRect,
        instrumentNameRect, generatorRowRect, generatorBypassRect, generatorRemoveRect;
    std::array<juce::Rectangle<float>, FxMixerGeometry::kNumSlots> slotRowRects, slotKnobRects, slotFaderRects,
        slotRemoveRects;

    int lastLayoutGeneration = -1;
    juce::String statusMessage;
    juce::uint32 statusTime = 0;
    std::unique_ptr<GenFloatWindow> generatorWindow;
    int hoverTarget = 0;
    int hoverRow = -1;
    int dragMode = 1;
    int dragSlot = -1;
    int pressedSlot = -1;
    juce::Point<int> dragStartPosition;
    float dragStartX = 0.0f, dragStartY = 0.0f, dragStartDb = 0.0f, dragStartMix = 1.0f;
    float meterLevelLeft = 0.0f, meterLevelRight = 0.0f, meterPeakLeft = 0.0f, meterPeakRight = 0.0f;
    bool clipLatched = false;
    /** The meter as its area was last repainted: both bars' ends, both peak marks (-1: none) and
        the clip light (0 or 1); -2 before the first tick. */
    std::array<float, 5> meterShown { -2.0f, -2.0f, -2.0f, -2.0f, -2.0f };
    int lastPaintGeneration = -1;

    /** Hover targets. */
    enum Hover { hoverNone = 0, hoverHeader, hoverClose, hoverSlotRow, hoverMaster, hoverInstrument };

    /** Gestures (dragMode). */
    enum Drag { dragInstrumentGain = 0, dragIdle, dragPanel, dragMasterGain, dragSlotMix, dragSlotGain, dragSlotRow };

    static constexpr int kTimerMs = 33;
    /** A peak below this draws no mark. */
    static constexpr float kPeakMarkMin = 0.001f;
    static constexpr juce::uint32 kStatusShowMs = 12000;
    static constexpr juce::uint32 kActivityMs = 400;

private:
    bool slotLoaded (int slot) const;
    juce::uint32 now() const;
    void applyLayout (const FxMixerGeometry::Layout&);
    void closeSlotWindows (int slot);
    void showStatus (const juce::String& text);
    void launchPicker (std::unique_ptr<FxPickerPopup> popup, juce::Rectangle<float> target);
    void browseForPlugin (bool forGenerator, int slot);
    std::unique_ptr<FxEditorWindow> buildFloatingWindow (int slot, std::unique_ptr<juce::Component> editor);

    /** The 33 ms tick, on the window's refresh while the panel is on screen: an idle window then
        wakes once per refresh, not again between refreshes for the panel. */
    RefreshPacedTimer tickPacing { *this, *this, kTimerMs };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxMixerPanel)
};
