/*
 * Connects the sampler's page to JUCE: mouse, wheel, key, file-drop and paint events go straight
 * to the SamplerPage, reduced to what it takes, such as a position and the shift state. The page
 * is created with the panel, and a timer repaints it while it has a sampler and is showing. Two
 * text helpers format times and note names.
 */
#include "instruments/panels/BuiltInSamplerPanel.h"

#include "instruments/BuiltInSampler.h"
#include "instruments/panels/SamplerPage.h"

#include <cstdio>

BuiltInSamplerPanel::BuiltInSamplerPanel()
    : page (std::make_unique<SamplerPage> (*this))
{
    // The panel's own callback is looked up at the time of the click, so it may be set or replaced
    // after construction.
    page->onShowSynth = [this]
    {
        if (onShowSynth != nullptr)
            onShowSynth();
    };

    setWantsKeyboardFocus (true);
    startTimer (kTimerIntervalMs);
}

BuiltInSamplerPanel::~BuiltInSamplerPanel()
{
    // The timer stops while the page still exists, since its callback uses the page.
    stopTimer();
    onShowSynth = nullptr;
}

void BuiltInSamplerPanel::setSource (BuiltInSampler& sampler)
{
    page->setSource (&sampler);
    repaint();
}

BuiltInSampler* BuiltInSamplerPanel::getSource() const noexcept
{
    return page->getSource();
}

juce::String BuiltInSamplerPanel::formatSeconds (double seconds)
{
    if (seconds < 1.0)
    {
        // The shortest general form: 5ms, 12.5ms, never 5.000000000000001ms.
        char text[32];
        // %g keeps six significant digits and drops trailing zeros, so 0.0125 s gives 12.5.
        std::snprintf (text, sizeof (text), "%g", seconds * 1000.0);
        return juce::String (text) + "ms";
    }

    return juce::String (seconds, 2) + "s";
}

juce::String BuiltInSamplerPanel::noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Floor division: a negative note must not index the table with a negative remainder.
    const int octave = note >= 0 ? note / 12 : -((11 - note) / 12);
    // For -1 the octave is -(12 / 12) = -1 and this gives -1 + 12 = 11, hence B-1; -12 gives
    // octave -1 and 0, hence C-1.
    const int pitchClass = note - octave * 12;
    return juce::String (names[pitchClass]) + juce::String (octave);
}

void BuiltInSamplerPanel::paint (juce::Graphics& g)
{
    page->paint (g, getWidth(), getHeight());
}

void BuiltInSamplerPanel::mouseMove (const juce::MouseEvent& event) { page->mouseMove (event.position); }
void BuiltInSamplerPanel::mouseDrag (const juce::MouseEvent& event) { page->mouseDrag (event.position, event.mods.isShiftDown()); }
void BuiltInSamplerPanel::mouseUp (const juce::MouseEvent&)         { page->mouseUp(); }

void BuiltInSamplerPanel::mouseDown (const juce::MouseEvent& event)
{
    // The panel needs the focus to receive keyPressed(), and JUCE expects a component to be
    // showing when it grabs it.
    if (getWantsKeyboardFocus() && isShowing())
        grabKeyboardFocus();

    page->mouseDown (event.position);
}

void BuiltInSamplerPanel::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    page->mouseWheel (event.position, wheel.deltaY);
}

bool BuiltInSamplerPanel::keyPressed (const juce::KeyPress& key)
{
    return page->keyPressed (key);
}

bool BuiltInSamplerPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return page->isInterestedInFileDrag (files);
}

void BuiltInSamplerPanel::fileDragEnter (const juce::StringArray&, int, int) { page->fileDragEnter(); }
void BuiltInSamplerPanel::fileDragExit (const juce::StringArray&)            { page->fileDragExit(); }
void BuiltInSamplerPanel::filesDropped (const juce::StringArray& files, int, int) { page->filesDropped (files); }

void BuiltInSamplerPanel::timerCallback()
{
    if (page->getSource() != nullptr && isShowing())
        repaint();
}
