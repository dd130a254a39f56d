#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class NewsStore;
class Settings;
class WebBrowserSeam;

/** The What's New card, drawn over the whole editor: the maker's news and the release notes on
    two tabs, and the switch that lets it open by itself at start-up.

    Closing it in any way (Escape, the Close button, the close icon, a press outside the card)
    records every news entry as seen and the dialog's version as the last version seen, then
    calls onClose, once; the owner removes and deletes the dialog on a later turn of the
    message loop. Message thread only.
*/
class WhatsNewDialog : public juce::Component
{
public:
    class NewsContent;
    class NotesContent;

    /** The dialog's scroll bars: a faint rounded track and a thumb in the theme's accent. */
    class SlimScrollLnF : public juce::LookAndFeel_V4
    {
    public:
        void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                            bool isVertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    };

    /** Where the dialog reads and keeps things; processWide() gives the real ones. */
    struct Services
    {
        NewsStore& store;
        Settings& settings;
        WebBrowserSeam& browser;

        static Services processWide();
    };

    /** The hovered or pressed control. */
    enum Control
    {
        none = 0,
        closeButton = 1,
        startupToggle = 3,
        closeIcon = 9,
        newsTab = 100,
        notesTab = 101
    };

    static constexpr int newsTabIndex = 0;
    static constexpr int notesTabIndex = 1;
    static constexpr int scrollBarThickness = 9;

    /** Opens on "News" when preferNews is set and there is news, otherwise on "Release Notes". */
    WhatsNewDialog (bool preferNews, const juce::String& version, Services services = Services::processWide());
    ~WhatsNewDialog() override;

    std::function<void()> onClose;

    //==============================================================================
    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getTabBounds (int tab) const;
    juce::Rectangle<float> getCloseIconBounds() const;
    juce::Rectangle<float> getCloseButtonBounds() const;
    juce::Rectangle<float> getStartupToggleBounds() const;
    /** The toggle's box with its label: larger than the box, so the label can be clicked. */
    juce::Rectangle<float> getStartupToggleClickArea() const;

    Control hitTestControls (juce::Point<float> point) const;

    /** Shows the active tab's list, hides the other; showing "News" marks every entry seen. */
    void showTab();

    void close();

    int getActiveTab() const noexcept               { return activeTab; }
    Control getHoveredControl() const noexcept      { return hovered; }
    bool isClosed() const noexcept                  { return closed; }

    /** "Synced" once notes came from the cache or the service, else "Offline". */
    juce::String getStatusWord() const;

    /** Whether the "News" tab carries the dot of unseen news. */
    bool showsUnseenDot() const;

    NewsContent& getNewsContent() noexcept          { return *newsContent; }
    NotesContent& getNotesContent() noexcept        { return *notesContent; }
    juce::Viewport& getViewport (int tab) noexcept  { return tab == newsTabIndex ? newsViewport : notesViewport; }

    /** The mouse handlers' bodies, reachable without a mouse. */
    void pointerMoved (juce::Point<float> point);
    void pointerExited();
    void pointerPressed (juce::Point<float> point);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    Services services;
    const int headerHeight;
    const int tabHeight;
    const int footerHeight;
    const juce::String version;

    SlimScrollLnF scrollLnF;
    juce::Viewport newsViewport, notesViewport;
    std::unique_ptr<NewsContent> newsContent;
    std::unique_ptr<NotesContent> notesContent;

    int activeTab = notesTabIndex;
    Control hovered = none;
    bool closed = false;

    void paintTabs (juce::Graphics& g) const;
    void paintStatus (juce::Graphics& g) const;
    void paintFooter (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WhatsNewDialog)
};
