#pragma once

#include "editor/NewsStore.h"
#include "editor/WhatsNewDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WebBrowserSeam;

/** The news entries as cards, each with an optional call-to-action button that opens a page of
    the maker's web site. Its content is a copy taken when the dialog was built. */
class WhatsNewDialog::NewsContent : public juce::Component
{
public:
    static constexpr const char* emptyTitle = "No news right now.";
    static constexpr const char* emptyHint = "Anything worth knowing will show up here.";
    static constexpr int emptyHeight = 140;

    struct Row
    {
        float y = 0.0f;
        float height = 0.0f;
        float titleHeight = 0.0f;
        float bodyHeight = 0.0f;
    };

    /** isNew holds, per entry, whether it was unseen when the dialog opened: such cards carry
        an accent outline and a "NEW" badge. */
    NewsContent (std::vector<NewsEntry> entries, std::vector<bool> isNew, WebBrowserSeam& browser);
    ~NewsContent() override;

    /** Computes the rows for the width and sets the list's size; its position stays. */
    void layoutForWidth (int width);

    /** The first button containing the point, or -1. */
    int ctaIndexAt (juce::Point<float> point) const;

    const std::vector<NewsEntry>& getEntries() const noexcept          { return entries; }
    const std::vector<Row>& getRows() const noexcept                   { return rows; }
    juce::Rectangle<float> getCtaBounds (int index) const              { return ctaBounds[static_cast<size_t> (index)]; }
    int getHoveredIndex() const noexcept                               { return hoveredCta; }

    /** The mouse handlers' bodies, reachable without a mouse. */
    void pointerMoved (juce::Point<float> point);
    void pointerExited();
    void pointerPressed (juce::Point<float> point);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    std::vector<NewsEntry> entries;
    std::vector<bool> newFlags;
    WebBrowserSeam& browser;
    std::vector<Row> rows;
    std::vector<juce::Rectangle<float>> ctaBounds;
    int hoveredCta = -1;

    void paintCard (juce::Graphics& g, size_t index);
    void paintButton (juce::Graphics& g, const NewsEntry& entry, juce::Rectangle<float> area, bool hovered);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewsContent)
};
