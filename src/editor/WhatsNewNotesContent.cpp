/*
 * Shows release notes as a tree of versions and sections that fold open and shut. layoutForWidth
 * walks the tree, records a clickable row for each version header and each visible section
 * heading, and sets the height; paint walks it again in the same order with the same advances,
 * counting rows to find the hovered one. The two walks must stay in step, or clicks and highlights
 * would land on the wrong line. A press flips one expansion flag and lays everything out again at
 * the last width.
 */
#include "editor/WhatsNewNotesContent.h"

#include "editor/WhatsNewPainters.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr float kTopY = 4.0f;
constexpr float kHeadingRowHeight = 18.0f;
constexpr float kHeadingAdvance = 24.0f;
constexpr float kSectionGap = 10.0f;
constexpr float kCollapsedVersionGap = 12.0f;

const juce::Colour kDividerColour { 0x14ffffff };
const juce::Colour kOldColour { 0xff7385a0 };
const juce::Colour kOldTitleColour { 0xff8a99ad };

// Cuts off the fraction: 13 at a scale of 1.25 is 16.25 and gives 16.
int scaled (float measure)
{
    return static_cast<int> (measure * VoiceStyle::uiScale());
}

int countLines (const ReleaseNotesVersion& version)
{
    int count = 0;

    for (const auto& section : version.sections)
        count += section.lines.size();

    return count;
}
} // namespace

WhatsNewDialog::NotesContent::NotesContent (const juce::String& current, std::vector<ReleaseNotesVersion> notes)
    : lineIndent (scaled (18.0f)),
      versionHeaderHeight (scaled (30.0f)),
      expandedVersionGap (scaled (22.0f)),
      lineGap (scaled (13.0f)),
      currentVersion (current),
      versions (std::move (notes))
{
    // Opens the current version, or the only one there is. If several exist and none matches the
    // current version, all start closed. The first section of each version is marked open even
    // when the version is closed, so it shows as soon as the version is opened. The loop reads the
    // member, since notes has been moved from.
    for (const auto& version : versions)
    {
        versionExpanded.push_back (version.version == currentVersion || versions.size() == 1);

        std::vector<bool> sections (version.sections.size(), false);

        if (! sections.empty())
            sections.front() = true;

        sectionExpanded.push_back (std::move (sections));
    }
}

WhatsNewDialog::NotesContent::~NotesContent() = default;

bool WhatsNewDialog::NotesContent::isVersionExpanded (int version) const
{
    return versionExpanded[static_cast<size_t> (version)];
}

bool WhatsNewDialog::NotesContent::isSectionExpanded (int version, int section) const
{
    return sectionExpanded[static_cast<size_t> (version)][static_cast<size_t> (section)];
}

bool WhatsNewDialog::NotesContent::isOld (size_t version) const
{
    return versions[version].version != currentVersion;
}

juce::String WhatsNewDialog::NotesContent::getSectionCaption (int version, int section) const
{
    const auto& notesSection = versions[static_cast<size_t> (version)].sections[static_cast<size_t> (section)];
    auto caption = notesSection.heading.toUpperCase();

    // A closed section shows how many lines it hides: a heading "Fixes" with 4 lines reads
    // "FIXES", a middle dot, then 4.
    if (! isSectionExpanded (version, section))
        caption << "  " << juce::String::charToString (0x00b7) << "  " << notesSection.lines.size();

    return caption;
}

juce::String WhatsNewDialog::NotesContent::getVersionSideText (int version) const
{
    const auto& notes = versions[static_cast<size_t> (version)];

    if (isVersionExpanded (version))
        return notes.releasedOn;

    // With sections of 3 and 2 lines this starts with "5 changes"; the date follows after three
    // spaces if there is one.
    auto text = juce::String (countLines (notes)) + " changes";

    if (notes.releasedOn.isNotEmpty())
        text << "   " << notes.releasedOn;

    return text;
}

//==============================================================================
void WhatsNewDialog::NotesContent::layoutForWidth (int width)
{
    rows.clear();
    // Kept for pointerPressed, which has to lay out again without being given a width.
    laidOutWidth = width;

    const float w = static_cast<float> (width);
    float y = kTopY;

    for (size_t i = 0; i < versions.size(); ++i)
    {
        const int versionIndex = static_cast<int> (i);
        // The clickable part is 6 shorter than the advance, so at a scale of 1 it covers 24 of 30
        // pixels. Section index -1 marks a version header.
        rows.push_back ({ { 2.0f, y, w - 6.0f, static_cast<float> (versionHeaderHeight - 6) }, versionIndex, -1 });
        y += static_cast<float> (versionHeaderHeight);

        if (! versionExpanded[i])
        {
            // At a scale of 1, closed versions start at 4, 46 and 88: each takes 30 for the header
            // and 12 for the gap.
            y += kCollapsedVersionGap;
            continue;
        }

        for (size_t j = 0; j < versions[i].sections.size(); ++j)
        {
            const auto& section = versions[i].sections[j];

            // A section without a heading gets no row, so it cannot be folded and its lines show
            // whatever its flag says.
            if (section.heading.isNotEmpty())
            {
                rows.push_back ({ { 2.0f, y, w - 6.0f, kHeadingRowHeight }, versionIndex, static_cast<int> (j) });
                y += kHeadingAdvance;

                if (! sectionExpanded[i][j])
                    continue;
            }

            // Text is wrapped here only to learn its height. The width equals e - indent in paint,
            // which keeps both walks in step.
            for (const auto& line : section.lines)
                y += WhatsNewPainters::layoutNotesLine (line, w - 4.0f - static_cast<float> (lineIndent)).getHeight()
                   + static_cast<float> (lineGap);

            y += kSectionGap;
        }

        y += static_cast<float> (expandedVersionGap);
    }

    setSize (width, std::max (10, static_cast<int> (y + 8.0f)));
}

//==============================================================================
int WhatsNewDialog::NotesContent::rowIndexAt (juce::Point<float> point) const
{
    // Rows do not overlap, so the first hit is the only one. The gaps and the note lines belong to
    // no row and give -1.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].bounds.contains (point))
            return static_cast<int> (i);

    return -1;
}

void WhatsNewDialog::NotesContent::pointerMoved (juce::Point<float> point)
{
    const int index = rowIndexAt (point);

    if (index == hoveredRow)
        return;

    hoveredRow = index;
    setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void WhatsNewDialog::NotesContent::pointerExited()
{
    if (hoveredRow == -1)
        return;

    hoveredRow = -1;
    repaint();
}

void WhatsNewDialog::NotesContent::pointerPressed (juce::Point<float> point)
{
    const int index = rowIndexAt (point);

    if (index < 0)
        return;

    const auto row = rows[static_cast<size_t> (index)];
    const auto version = static_cast<size_t> (row.versionIndex);

    if (row.sectionIndex < 0)
        versionExpanded[version] = ! versionExpanded[version];
    else
        sectionExpanded[version][static_cast<size_t> (row.sectionIndex)] = ! sectionExpanded[version][static_cast<size_t> (row.sectionIndex)];

    // Row indices shift when something folds: closing a version with one heading turns the header
    // after it from row 2 into row 1. The old hover index could then highlight the wrong row until
    // the next mouse move.
    hoveredRow = -1;
    layoutForWidth (laidOutWidth);
    repaint();
}

void WhatsNewDialog::NotesContent::mouseMove (const juce::MouseEvent& event)  { pointerMoved (event.position); }
void WhatsNewDialog::NotesContent::mouseExit (const juce::MouseEvent&)        { pointerExited(); }
void WhatsNewDialog::NotesContent::mouseDown (const juce::MouseEvent& event)  { pointerPressed (event.position); }

//==============================================================================
void WhatsNewDialog::NotesContent::paint (juce::Graphics& g)
{
    const float e = static_cast<float> (getWidth()) - 4.0f;
    const float indent = static_cast<float> (lineIndent);
    const auto accent = ThemeStore::get().getAccent();
    float y = kTopY;
    int rowIndex = 0;

    for (size_t i = 0; i < versions.size(); ++i)
    {
        const auto& version = versions[i];
        const bool old = isOld (i);
        // The count goes up for each header whether hovered or not, in the order in which
        // layoutForWidth added the rows.
        const bool headerHovered = hoveredRow == rowIndex++;

        if (i > 0)
        {
            g.setColour (kDividerColour);
            g.fillRect (juce::Rectangle<float> (2.0f, y - 8.0f, e, 1.0f));
        }

        // Grey is for versions other than the current one while not hovered; the current one and a
        // hovered header are white.
        const auto triangleColour = old && ! headerHovered ? kOldColour.withAlpha (0.8f)
                                                           : juce::Colours::white.withAlpha (headerHovered ? 1.0f : 0.8f);
        WhatsNewPainters::drawDisclosureTriangle (g, 8.0f, y + 10.0f, versionExpanded[i], triangleColour);

        g.setColour (old && ! headerHovered ? kOldTitleColour : juce::Colours::white);
        g.setFont (VoiceStyle::juraSemiBold (old ? 13.5f : 15.0f));
        g.drawText ("Version " + version.version, juce::Rectangle<float> (20.0f, y, e - 220.0f, 20.0f),
                    juce::Justification::centredLeft, true);

        if (const auto side = getVersionSideText (static_cast<int> (i)); side.isNotEmpty())
        {
            g.setColour (kOldColour);
            g.setFont (VoiceStyle::juraMedium (12.5f));
            g.drawText (side, juce::Rectangle<float> (e - 212.0f, y, 210.0f, 20.0f), juce::Justification::centredRight);
        }

        y += static_cast<float> (versionHeaderHeight);

        if (! versionExpanded[i])
        {
            y += kCollapsedVersionGap;
            continue;
        }

        for (size_t j = 0; j < version.sections.size(); ++j)
        {
            const auto& section = version.sections[j];

            if (section.heading.isNotEmpty())
            {
                // Counted only for sections with a heading, since the others have no row.
                const bool hovered = hoveredRow == rowIndex++;
                WhatsNewPainters::drawDisclosureTriangle (g, 8.0f, y + 8.0f, sectionExpanded[i][j],
                                                          accent.withAlpha (hovered ? 1.0f : 0.75f));

                g.setColour (old && ! hovered ? accent.withAlpha (0.62f) : accent);
                g.setFont (juce::Font (VoiceStyle::juraSemiBold (10.5f)).withExtraKerningFactor (0.01f));
                g.drawText (getSectionCaption (static_cast<int> (i), static_cast<int> (j)),
                            juce::Rectangle<float> (20.0f, y, e - 20.0f, 16.0f), juce::Justification::centredLeft);
                y += kHeadingAdvance;

                if (! sectionExpanded[i][j])
                    continue;
            }

            for (const auto& line : section.lines)
            {
                // 140 of 255 is about 55% opacity; the bullet sits in the indent, left of the
                // text.
                g.setColour (accent.withAlpha (static_cast<juce::uint8> (140)));
                g.fillEllipse (6.0f, y + 6.5f, 3.5f, 3.5f);

                const auto layout = WhatsNewPainters::layoutNotesLine (line, e - indent);
                layout.draw (g, { indent, y, e - indent, layout.getHeight() });
                y += layout.getHeight() + static_cast<float> (lineGap);
            }

            y += kSectionGap;
        }

        y += static_cast<float> (expandedVersionGap);
    }
}
