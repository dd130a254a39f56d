#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Asks what to take from a sketch file being opened, drawn over its owner's whole area: three
    rows (everything, MIDI only, synth only) and a Cancel text.

    Answers once through onResult: 1 everything (also Return), 2 MIDI only, 3 synth only, 0 cancel
    (also Escape and a click on the backdrop). The owner removes and deletes the dialog in the
    callback.
*/
class SketchOpenDialog : public juce::Component
{
public:
    /** fileName: the sketch file's name without its extension. */
    explicit SketchOpenDialog (const juce::String& fileName);
    ~SketchOpenDialog() override = default;

    enum Answer { answerCancel = 0, answerEverything = 1, answerMidiOnly = 2, answerSynthOnly = 3 };

    std::function<void (int)> onResult;

    static constexpr int numRows = 3;
    static constexpr int hoverCancel = 3;

    juce::Rectangle<float> getCardBounds() const;
    /** Row 0..2. */
    juce::Rectangle<float> getRowBounds (int row) const;
    juce::Rectangle<float> getCancelButtonBounds() const;

    /** -1 nothing, 0..2 a row, 3 the Cancel text. */
    int getHover() const noexcept               { return hover; }
    bool hasAnswered() const noexcept           { return resultSent; }
    const juce::String& getFileName() const     { return fileName; }

    /** Mouse input in the dialog's own coordinates. */
    void pointerMoved (juce::Point<float> position);
    void pointerExited();
    void pointerPressed (juce::Point<float> position);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    juce::String fileName;
    juce::int32 hover = -1;
    bool resultSent = false;

    void setHover (int newHover);
    void answer (int choice);
    void paintRow (juce::Graphics&, int row, float scale) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SketchOpenDialog)
};
