#pragma once

#include "instruments/panels/BuiltInSamplerPanel.h"
#include "instruments/panels/BuiltInSynthPanel.h"

#include <array>
#include <functional>

/** The page that frames the built-in synth and sampler pages: one of them at a time inside a
    floating card with a header bar (title, SPACE pill, pop-out and close buttons, up to four
    controls lent by the editor) and a resize grip. The card moves by its header and resizes by
    its grip. While the current page is popped out into the editor's floating window the shell
    paints a placeholder with a "Re-dock" button. The panels and the lent controls belong to the
    shell's owner. All positions are component pixels. */
class BuiltInSynthShell : public juce::Component
{
public:
    BuiltInSynthShell (BuiltInSynthPanel& synthPanel, BuiltInSamplerPanel& samplerPanel);
    ~BuiltInSynthShell() override;

    /** The look the lent buttons wear in the shell's header. */
    class ShellPillLnF : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    };

    enum DragMode { noDrag = 0, movingCard = 1, resizingCard = 2 };

    // Wired by the editor; a callback left unset makes its button do nothing.
    /** The pop-out button: the editor moves the current page into its window, then calls setDetached (true). */
    std::function<void()> onDetach;
    /** The close button: the editor leaves the built-in pages. */
    std::function<void()> onClose;
    /** "Re-dock" on the placeholder: the editor takes the page back, then calls setDetached (false). */
    std::function<void()> onRedock;
    /** After the SPACE pill flipped the setting, so other displays of it follow. */
    std::function<void()> onSpaceModeChanged;
    /** A parameter of the built-in instrument changed. */
    std::function<void()> onParametersChanged;
    /** Writes the settings after the SPACE pill; the settings file unless a test counts. */
    std::function<void()> saveSettings;

    void showSynthPage();
    void showSamplerPage();
    /** True hides both panels (the window holds the current one) and the lent controls; false takes
        the panels back and shows the current page's. */
    void setDetached (bool shouldBeDetached);
    bool isDetached() const noexcept { return detached; }
    /** 0 the synth page, 1 the sampler page. */
    int getCurrentPage() const noexcept { return currentPage; }
    bool isShowingSampler() const noexcept { return currentPage == 1; }
    BuiltInSynthPanel& getSynthPanel() noexcept { return synthPanel; }
    BuiltInSamplerPanel& getSamplerPanel() noexcept { return samplerPanel; }
    /** "Norvalento Synth" or "Norvalento Sampler". */
    juce::String pageTitle() const;

    /** Set by showSynthPage and showSamplerPage; the editor clears it when it leaves the built-in
        pages. */
    bool pageShown = false;

    /** Controls lent by the editor, placed in the header; not owned. */
    std::array<juce::Component*, 4> headerControls {};
    /** The last lent control's width when its captions need more than the usual 68. */
    int lastHeaderControlWidth = kLastHeaderControlWidth;
    static constexpr int kLastHeaderControlWidth = 68;
    /** The looks the three lent buttons had before they took the shell's. */
    std::array<juce::LookAndFeel*, 3> savedLookAndFeels {};
    ShellPillLnF pillLookAndFeel;

    //==============================================================================================
    // Geometry, from the shell's size, the UI scale and the card's chosen size and offset.
    juce::Rectangle<float> cardBounds() const;
    juce::Rectangle<float> gripBounds() const;
    float spaceHintWidth() const;
    float headerRightReserve() const;
    /** Areas of the last paint. */
    juce::Rectangle<float> getSpaceHintArea() const noexcept { return spaceHintArea; }
    juce::Rectangle<float> getPopOutArea() const noexcept { return popOutArea; }
    juce::Rectangle<float> getCloseArea() const noexcept { return closeArea; }
    juce::Rectangle<float> getRedockArea() const noexcept { return redockArea; }
    int getDragMode() const noexcept { return dragMode; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void paintDocked (juce::Graphics& g);
    void paintDetached (juce::Graphics& g);
    /** The header's buttons, from the card: set before painting and before any click test. */
    void layoutHeaderAreas();
    juce::Rectangle<float> placeholderCard() const;
    juce::Rectangle<float> redockButton() const;

    BuiltInSynthPanel& synthPanel;
    BuiltInSamplerPanel& samplerPanel;
    int currentPage = 0;
    bool detached = false;

    juce::Rectangle<float> spaceHintArea, popOutArea, closeArea, redockArea;

    float cardWidth = 0.0f, cardHeight = 0.0f;
    float cardOffsetX = 0.0f, cardOffsetY = 0.0f;
    int dragMode = noDrag;
    juce::Point<float> dragStartPos, dragStartOffset;
    juce::Rectangle<float> dragStartCard;
    bool gripHover = false, popOutHover = false, closeHover = false;
    juce::Point<float> hoverPos { -100.0f, -100.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthShell)
};
