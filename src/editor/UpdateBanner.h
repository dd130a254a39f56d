#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OnlineServices;
class WebBrowserSeam;

/** The thin strip that announces a newer version, with a "Get update" button. A press anywhere
    on it opens the download page the service named (when it passed the link test), else the
    maker's fixed download page. It starts hidden; the editor's tick shows it once an update is
    known and never hides it again. */
class UpdateBanner : public juce::Component
{
public:
    static constexpr const char* hintText = "Only download updates from the official Norvalento website";

    explicit UpdateBanner (OnlineServices& services, WebBrowserSeam& browser);
    ~UpdateBanner() override;

    /** "Update available: v" and the latest version, or "Update available" without one. */
    juce::String getTitleText() const;

    /** The page a press opens. */
    juce::String getAddressToOpen() const;

    /** The button's rectangle as the last paint placed it. */
    juce::Rectangle<float> getButtonBounds() const noexcept    { return buttonBounds; }
    bool isHovered() const noexcept                            { return hovered; }

    /** Whether the last paint found room for the hint. */
    bool isHintShown() const noexcept                          { return hintShown; }

    bool hitTestGetUpdate (juce::Point<float> point) const;

    /** The mouse handlers' bodies, reachable without a mouse. */
    void pointerMoved (juce::Point<float> point);
    void pointerExited();
    void pointerPressed();

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    OnlineServices& services;
    WebBrowserSeam& browser;
    juce::Rectangle<float> buttonBounds;
    bool hovered = false;
    bool hintShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateBanner)
};
