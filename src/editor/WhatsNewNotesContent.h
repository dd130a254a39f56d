#pragma once

#include "editor/NewsStore.h"
#include "editor/WhatsNewDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The release notes as an accordion: one header per version, and within an expanded version
    its sections, each with a heading that folds its lines away. The current version and a
    lone version start expanded; every version starts with its first section open. */
class WhatsNewDialog::NotesContent : public juce::Component
{
public:
    /** A clickable row: a version header (sectionIndex -1) or a section heading. */
    struct NotesRow
    {
        juce::Rectangle<float> bounds;
        int versionIndex = 0;
        int sectionIndex = -1;
    };

    NotesContent (const juce::String& currentVersion, std::vector<ReleaseNotesVersion> versions);
    ~NotesContent() override;

    /** Computes the rows for the width and sets the list's size; its position stays. */
    void layoutForWidth (int width);

    const std::vector<ReleaseNotesVersion>& getVersions() const noexcept   { return versions; }
    const std::vector<NotesRow>& getRows() const noexcept                  { return rows; }
    bool isVersionExpanded (int version) const;
    bool isSectionExpanded (int version, int section) const;
    int getHoveredRow() const noexcept                                     { return hoveredRow; }

    /** The heading as painted: upper case, with "  ·  " and the line count when collapsed. */
    juce::String getSectionCaption (int version, int section) const;

    /** The text at a version header's right: the date when expanded; the number of changes
        (and the date) when collapsed. */
    juce::String getVersionSideText (int version) const;

    /** The mouse handlers' bodies, reachable without a mouse. */
    void pointerMoved (juce::Point<float> point);
    void pointerExited();
    void pointerPressed (juce::Point<float> point);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    const int lineIndent;
    const int versionHeaderHeight;
    const int expandedVersionGap;
    const int lineGap;

    juce::String currentVersion;
    std::vector<ReleaseNotesVersion> versions;
    std::vector<bool> versionExpanded;
    std::vector<std::vector<bool>> sectionExpanded;
    std::vector<NotesRow> rows;
    int hoveredRow = -1;
    int laidOutWidth = 0;

    int rowIndexAt (juce::Point<float> point) const;
    bool isOld (size_t version) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesContent)
};
