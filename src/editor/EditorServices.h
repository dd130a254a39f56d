#pragma once

#include "platform/DisplayAreas.h"
#include "platform/HostedWindowHelpers.h"
#include "platform/MidiPorts.h"
#include "platform/WebBrowserSeam.h"
#include "roll/view/RollClocks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class DescribedFileChooser;

/** What the editor window takes from its surroundings, injected so that tests choose the displays,
    drive time, run deferred calls by hand and answer the file dialogs and message boxes. None is
    owned. */
struct EditorServices
{
    using ChooserCompletion = std::function<void (const juce::File& chosen)>;

    DisplayAreas* displays = nullptr;
    /** The editor's and its roll's clocks. */
    RollClocks* clocks = nullptr;
    /** Runs a call later on the message thread: after delayMs, or on a later turn of the message
        loop when delayMs is 0. The editor guards what it schedules, so a call that arrives after the
        editor was deleted does nothing. */
    std::function<void (int delayMs, std::function<void()>)> schedule;
    /** Where web pages open; the system's browser when null. */
    WebBrowserSeam* browser = nullptr;
    /** The windowing system's stacking calls; the platform's own when null. */
    HostedWindowHelpers* windowHelpers = nullptr;
    /** The hardware MIDI ports the MIDI Settings panel lists; the system's when null. */
    MidiPorts* midiPorts = nullptr;

    /** Shows a file chooser (kept alive by the caller) without waiting; the completion later gets
        the chosen file, an empty one when the user cancelled. */
    std::function<void (DescribedFileChooser&, ChooserCompletion)> launchChooser = launchNativeChooser;

    /** An asynchronous message box with its single default button, over the component. */
    std::function<void (juce::MessageBoxIconType, const juce::String& title, const juce::String& text, juce::Component*)>
        showMessageBox = showAlertBox;

    /** The framework's displays, clocks, message queue, browser and windowing system. */
    static EditorServices system();

    static void launchNativeChooser (DescribedFileChooser& chooser, ChooserCompletion completion);
    static void showAlertBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                              juce::Component* associated);
};
