#pragma once

#include "live/MidiTriggerDialogLayout.h"
#include "live/TriggerCue.h"
#include "live/TriggerCueWorkingList.h"
#include "live/TriggerModRoute.h"
#include "ui/foundation/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class NorvalentoAudioProcessor;
class ModCurveEditor;

/** The "MIDI Trigger Setup" panel: the musician lists, adds, learns and shapes trigger cues (and,
    below them, the mod matrix) over the roll, docked at its right edge or in a window of its own.

    It edits a copy of the processor's cue list and hands every change back through onChange, which
    the owner turns into one commit; the audio thread sees only what that commit publishes. The learn
    request is the exception: it is written to the processor's atomics between two steps of the
    change count, so the audio thread never trusts a half-written index. Message thread only.

    Everything is painted by hand; every paint stores the rectangles that the mouse handlers and
    tooltips test afterwards (MidiTriggerDialogLayout). */
class MidiTriggerDialog : public juce::Component,
                          public juce::TooltipClient,
                          private juce::Timer,
                          public TriggerCueWorkingList
{
public:
    static constexpr int kTimerIntervalMs = 66;
    static constexpr int kTooltipDelayMs = 600;
    /** Positions beyond this are refused by the prompts: the audio thread adds range lengths to
        them and the ruler turns them into bars, both of which must stay exact. */
    static constexpr double kLargestBeat = 1.0e7;

    MidiTriggerDialog();
    ~MidiTriggerDialog() override;

    //==============================================================================================
    std::function<void()> onClose;
    std::function<void()> onPopOut;
    bool poppedOut = false;
    std::function<void()> onChange;
    std::vector<TriggerCue> cues;
    /** The processor's triggerEnabled, handed back as it is. */
    bool triggerOn = false;
    bool loopWhileHeld = true;
    int learningCue = -1;
    int learnedCue = -1;
    int selectedCue = -1;
    float cueScroll = 0.0f;
    NorvalentoAudioProcessor* processor = nullptr;
    /** Beats added before a position is shown as bar:beat (the loop start bar's offset). */
    double barOffset = 0.0;
    /** The owner's suggestion of a range for a new cue; (-1, -1) for none. */
    std::function<std::pair<double, double>()> rangeProvider;

    //==============================================================================================
    // TriggerCueWorkingList
    const std::vector<TriggerCue>& getWorkingCues() const override { return cues; }
    int getSelectedCueIndex() const override { return selectedCue; }

    /** The selected cue, or null when the index names none. */
    TriggerCue* getSelectedCue() noexcept
    {
        return selectedCue >= 0 && selectedCue < static_cast<int> (cues.size()) ? &cues[(size_t) selectedCue] : nullptr;
    }

    //==============================================================================================
    /** Sizes the dialog for its cue and route counts and the matrix state. */
    void updateSize();
    double beatsPerBar() const;
    juce::String formatBarBeat (double beat) const;
    /** Takes the processor's cues and switches as they are now (on opening, and after a state
        load replaced them under the open dialog). */
    void copyFromProcessor();
    /** When a state load replaced the processor's cues since the dialog last took them: takes the
        loaded ones (ending learn and selection) and returns true, so the caller writes nothing. */
    bool takeMissedStateLoad();
    /** Starts (index) or withdraws (-1) a learn, written to the processor inside the change count. */
    void setLearningCue (int index);

    /** The routes the matrix shows: the processor's, or the dialog's own without one. */
    std::vector<TriggerModRoute>& routes() noexcept;
    bool isMatrixOpen() const noexcept;

    /** The geometry of the last paint (hot zones); laid out afresh before the first. */
    const MidiTriggerDialogLayout::Layout& getLayout();

    //==============================================================================================
    // Menus, built and answered without a popup so that each choice can be driven directly.
    enum class Menu { note, end, loopBack, sync };
    juce::PopupMenu buildMenu (Menu menu, int cueIndex);
    void handleMenuResult (Menu menu, int cueIndex, int result);

    enum class Prompt { start, end, loopBack, rename };
    /** Opens a prompt as an asynchronous window that deletes itself when dismissed. */
    void openPrompt (Prompt prompt, int cueIndex, const juce::String& refusal = {});
    /** What an OK press does with the field's text: empty when it was accepted or silently
        ignored, else the reason it was refused (the prompt opens again saying it). */
    juce::String applyPrompt (Prompt prompt, int cueIndex, const juce::String& text);
    /** The prompt window on screen, if any. */
    juce::AlertWindow* getOpenPrompt() const noexcept { return openPromptWindow.getComponent(); }

    static juce::String promptTitle (Prompt prompt);

    //==============================================================================================
    // Mod matrix. Route edits change the route list in place and end with onChange, which commits
    // them for the audio thread.
    /** Vertical scroll of the route rows in pixels. */
    float routeScroll = 0.0f;
    /** The route whose source the next learned gesture replaces; -1 none (a learned gesture then
        appends a route). */
    int learningRoute = -1;
    int anchorDragRoute = -1;

    /** The route rows of the last paint (laid out afresh before the first). */
    const MidiTriggerDialogLayout::RouteLayout& getRouteLayout();

    enum class RouteMenu { source, target };
    /** The source menu (learn, binding, sources) or the target menu of a route. */
    juce::PopupMenu buildRouteMenu (RouteMenu menu, int routeIndex);
    /** A chosen item's id; an index no longer in the list, id 0 and unknown ids change nothing. */
    void handleRouteMenuResult (RouteMenu menu, int routeIndex, int id);
    void showRouteSourceMenu (int routeIndex);

    void addRoute();
    /** Removes a route; an open curve editor on it or on a later route closes (its edits kept),
        and the learning route follows the list. */
    void removeRoute (int routeIndex);
    /** Anchor = the position across the slider, Shift snapping to 0, 0.5 or 1. */
    void setRouteAnchorAt (int routeIndex, float x, bool shift);

    /** Opens the curve editor on a route of the list, replacing any open one. */
    void openRouteCurveEditor (std::vector<TriggerModRoute>& routeList, int routeIndex);
    ModCurveEditor* getCurveEditor() const noexcept { return curveEditor.get(); }
    /** The route the open curve editor edits, -1 without one. */
    int getCurveEditorRoute() const noexcept { return curveEditor != nullptr ? curveEditorRoute : -1; }
    void closeCurveEditor();

    /** The route's current input, 0..1, from the processor's latest gesture values (whatever the
        binding); 0 without a processor or for an index out of range. */
    double getRouteInputValue (int routeIndex) const;

    /** The timer's pickup of a learned source: sets the learning route's source, or appends a
        route when it is gone. Returns true when a route changed. */
    bool takeLearnedRouteSource();

    //==============================================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    juce::String getTooltip() override;
    void timerCallback() override;

    /** The press handler's decisions, at a point, with the right button or not and Shift or not. */
    void pressAt (juce::Point<float> position, bool rightButton, bool shiftDown = false);
    juce::String tooltipAt (juce::Point<float> position);
    bool showsPointingHandAt (juce::Point<float> position);

private:
    void changed();
    void addTrigger();
    void deleteCue (int index);
    void toggleLearning (int index);
    void showMenu (Menu menu, int cueIndex);
    void paintRow (juce::Graphics& g, int index, bool playing, juce::Point<float> mouse, juce::Colour accent);
    void paintChrome (juce::Graphics& g);
    void paintRoutes (juce::Graphics& g, juce::Point<float> mouse, juce::Colour accent);
    /** The press handling of the open matrix; true when the press was its. */
    bool pressRoutes (juce::Point<float> position, bool shift);
    /** 4 / the time signature's denominator: the length of one counted beat in quarter notes. */
    double unitBeats() const;
    /** Where a held loop of the cue ends: its end, else where the notes after its start end,
        raised to whole bars. */
    double rangeEndForLoopBack (int cueIndex) const;

    std::vector<TriggerModRoute> localRoutes;
    VoiceStyleLnF::TipLnF tipLook;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    bool dragging = false;
    juce::ComponentDragger dragger;
    MidiTriggerDialogLayout::Layout zones;
    bool laidOut = false;
    std::uint32_t seenStateLoads = 0;
    juce::Component::SafePointer<juce::AlertWindow> openPromptWindow;
    /** The background and the matrix panel at the current size, in physical pixels. */
    juce::Image chrome;
    float chromeMatrix = 0.0f;
    MidiTriggerDialogLayout::RouteLayout routeZones;
    bool routesLaidOut = false;
    std::unique_ptr<ModCurveEditor> curveEditor;
    std::vector<TriggerModRoute>* curveEditorRoutes = nullptr;
    int curveEditorRoute = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiTriggerDialog)
};

/** The dialog's width: 492 px times the UI scale, truncated. */
int getMidiTriggerDialogWidth();

/** What a matrix row shows for a route's source: a diamond for a follow (black) or cue-bound
    (white) binding, then the source's name. */
juce::String getRouteSourceLabel (const TriggerModRoute& route);

/** An on/off box: "Loop While Held" and each half of the MONO/POLY switch. */
void drawToggleBox (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool hover, juce::Colour accent);
