#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The result window's content: the rendered file as a card to drag into the host ("Drag to
    DAW"), its duration, size, format and peak, and the buttons "SAVE AS..." and
    "SHOW IN FOLDER". Geometry is in unscaled pixels; the fonts come from the style kit. */
class RenderResultPanel : public juce::Component
{
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 206;
    /** A press must travel further than this before it drags the file out. */
    static constexpr int kDragThresholdPixels = 4;

    RenderResultPanel (const juce::File& file, const juce::String& durationText, const juce::String& sizeText,
                       const juce::String& description, const juce::String& infoText);
    ~RenderResultPanel() override;

    /** "SAVE AS...". */
    std::function<void()> onSaveAs;

    /** Seams for what leaves the program; by default the system's file browser showing the
        file's folder (DesktopLauncher, no shell), and an external drag of the file's path (never a
        move). */
    std::function<void (const juce::File&)> revealFile;
    std::function<void (const juce::File&)> dragFileOut;

    const juce::File& getFile() const noexcept { return file; }
    const juce::String& getDurationText() const noexcept { return durationText; }
    const juce::String& getSizeText() const noexcept { return sizeText; }
    const juce::String& getDescription() const noexcept { return description; }
    const juce::String& getInfoText() const noexcept { return infoText; }
    bool isHovered() const noexcept { return hovered; }

    /** The area a drag starts from: the upper part of the painted card. */
    juce::Rectangle<int> getDragCardBounds() const;

    juce::TextButton& getSaveAsButton() noexcept { return saveAsButton; }
    juce::TextButton& getShowInFolderButton() noexcept { return showInFolderButton; }

    /** Mouse input in the panel's coordinates (the component's handlers call these). */
    void pointerMoved (juce::Point<int> position);
    void pointerExited();
    void pointerDragged (juce::Point<int> pressPosition, juce::Point<int> position);
    void pointerReleased();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::File file;
    juce::String durationText, sizeText, description, infoText;
    bool hovered = false;
    bool dragStarted = false;
    juce::TextButton saveAsButton { "SAVE AS..." }, showInFolderButton { "SHOW IN FOLDER" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderResultPanel)
};
