#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class NorvalentoAudioProcessor;

/** The docked panel's width: 330 pixels times the UI scale. */
int fxMixerPanelWidth();

/** The docked FX mixer panel, owned by the editor window and shown over both pages. It holds the
    size the layout asks for and the callbacks its owner wires; its rows, slots and dragging are
    added with the mixer itself, and until then it takes no press. */
class FxMixerPanel : public juce::Component
{
public:
    static constexpr int kFixedHeight = 46;
    static constexpr int kRowHeight = 44;
    static constexpr int kSlotHeight = 30;
    /** The instrument row and the master row. */
    static constexpr int kNumRows = 2;

    explicit FxMixerPanel (NorvalentoAudioProcessor& processor);

    /** The height the panel needs: its rows, its effect slots and the fixed parts, scaled. */
    int getPreferredHeight() const;

    /** Shows the effect plug-in windows the panel opened (the synth page shows them again). */
    void showOpenFxEditorWindows();

    std::function<void()> onClose;
    std::function<void()> onSynthAreaClick;
    /** While dragged: the panel's new top-left corner in the owner's coordinates. */
    std::function<void (juce::Point<int>)> onMoved;
    std::function<void (juce::Point<int>)> onMoveEnded;

    /** Effect plug-in editor windows the panel opened (not owned). */
    std::vector<juce::Component::SafePointer<juce::Component>> openFxEditorWindows;

private:
    NorvalentoAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxMixerPanel)
};
