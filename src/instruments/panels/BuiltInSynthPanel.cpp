/*
 * Passes JUCE's paint, mouse and key events on to the SynthPage, which holds the synth being
 * edited and does the work. The panel adds the keyboard focus that key events need and a running
 * timer, on which the page is asked for the areas to repaint.
 */
#include "instruments/panels/BuiltInSynthPanel.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/panels/SynthPage.h"

BuiltInSynthPanel::BuiltInSynthPanel()
    : page (std::make_unique<SynthPage> (*this))
{
    // Checks the panel's callback at click time, so the owner can set it after construction.
    page->onShowSampler = [this]
    {
        if (onShowSampler != nullptr)
            onShowSampler();
    };

    setWantsKeyboardFocus (true);
    startTimer (kTimerIntervalMs);
}

BuiltInSynthPanel::~BuiltInSynthPanel()
{
    // Stopped first because timerCallback() reaches into the page, which is destroyed after this
    // body.
    stopTimer();
    onShowSampler = nullptr;
}

void BuiltInSynthPanel::setSource (BuiltInSynth& synth)
{
    page->setSource (&synth);
    repaint();
}

BuiltInSynth* BuiltInSynthPanel::getSource() const noexcept
{
    return page->getSource();
}

void BuiltInSynthPanel::paint (juce::Graphics& g)
{
    page->paint (g, getWidth(), getHeight());
}

void BuiltInSynthPanel::mouseMove (const juce::MouseEvent& event)        { page->mouseMove (event.position); }
void BuiltInSynthPanel::mouseExit (const juce::MouseEvent&)              { page->mouseExit(); }
void BuiltInSynthPanel::mouseDrag (const juce::MouseEvent& event)        { page->mouseDrag (event.position); }
void BuiltInSynthPanel::mouseUp (const juce::MouseEvent& event)          { page->mouseUp (event.position); }
void BuiltInSynthPanel::mouseDoubleClick (const juce::MouseEvent& event) { page->mouseDoubleClick (event.position); }

void BuiltInSynthPanel::mouseDown (const juce::MouseEvent& event)
{
    if (getWantsKeyboardFocus() && isShowing())
        grabKeyboardFocus();

    // isPopupMenu() is true for a right click and also for ctrl-click on macOS.
    page->mouseDown (event.position, event.mods.isPopupMenu());
}

bool BuiltInSynthPanel::keyPressed (const juce::KeyPress& key)
{
    return page->keyPressed (key);
}

void BuiltInSynthPanel::timerCallback()
{
    // Only what moves: a whole repaint at UI scale 2 costs more than a frame.
    for (const auto& area : page->takeTimedRepaintArea (getLocalBounds()))
        repaint (area);
}
