/*
 * Checks the pattern browser by painting the Stamp panel into an image, driving it with the mouse,
 * the wheel and the search field, then reading the roll's state, a freshly computed layout and
 * some pixels. The fixture points the shared StampLibrary at a temporary folder, so each test sees
 * just the patterns it saved itself. Painting is a working step here, not mere output: the search
 * field, the footer's rectangles, the thumbnails and the upper limit of the scroll all come from
 * it. The tests therefore paint before they click, and paint again before they judge what a change
 * did.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/PatternBrowser.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/ScopedUiScale.h"

#include <algorithm>

// The pattern browser on the Stamp panel's Patterns tab, at 100 % and 200 %: what the search and
// the tag chips keep, the scroll and its end, the footer that answers only while it is shown, and
// the cards' thumbnails, made only for the cards in view.

namespace nvtest
{
namespace
{
struct Entry
{
    // A bare pointer, so the text it points to must outlive the entry; literals do, and
    // saveNumbered has to see to it.
    const char* name;
    juce::StringArray tags;
};

class PatternBrowsing : public RollEditingFixture, public ::testing::WithParamInterface<int>
{
public:
    PatternBrowsing() : scale (GetParam())
    {
        roll.setSize (1800, 1600);
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stamp.stampPatternsTab = true;
        // Folder and menu requests are recorded instead of shown, so a test can count them and no
        // window waits for an answer.
        roll.revealFolder = [this] (const juce::File& folder) { revealed.push_back (folder); };
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
            shownMenu = std::move (menu);
            ++menusShown;
        };
        StampLibrary::getInstance().setUserFolder (home.home().getChildFile ("Stamps"));
        StampLibrary::getInstance().reload();
    }

    ~PatternBrowsing() override
    {
        // Runs while the temporary folder still exists, as members are destroyed after this body.
        // The library is shared by the whole process and would otherwise go on pointing into a
        // deleted folder.
        StampLibrary::getInstance().setUserFolder ({});
        StampLibrary::getInstance().reload();
    }

    // Turns the percentage into a factor, 1.0 at 100 and 2.0 at 200; lengths given in unscaled
    // pixels are multiplied by it.
    float s() const { return static_cast<float> (GetParam()) / 100.0f; }

    /** Saves patterns of one note a semitone apart each, in order (their library order). */
    static void save (const std::vector<Entry>& entries)
    {
        int pitch = 0;

        for (const auto& entry : entries)
        {
            PatternStamp pattern;
            pattern.name = entry.name;
            pattern.tags = entry.tags;
            StampNote low, high;
            // The remainder is taken before the addition, so the upper notes run from 3 to 11
            // semitones and the tenth pattern starts again at 3.
            high.pitchOffset = 3 + pitch++ % 9;
            high.beatOffset = 1.0;
            pattern.notes = { low, high };
            // A failed assertion returns from this helper alone; the calling test goes on, with
            // fewer patterns than it asked for.
            ASSERT_TRUE (StampLibrary::getInstance().saveStamp (pattern));
        }
    }

    static void saveNumbered (int count)
    {
        std::vector<Entry> entries;
        // All the names are built before the first c_str() is taken. Taking pointers while this
        // vector still grows would leave them dangling whenever it moves its strings.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back ("P" + std::to_string (i));
        for (const auto& n : names)
            entries.push_back ({ n.c_str(), {} });
        save (entries);
    }

    juce::Image paintRoll()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        // An opaque, known background, so that a pixel the panel leaves alone cannot be mistaken
        // for a button's colour.
        g.fillAll (juce::Colours::black);
        roll.paintStampPanel (g);
        return image;
    }

    // Worked out anew on each call from the roll's present state, so a copy kept by a test goes
    // out of date with the next scroll or filter.
    PatternBrowserLayout layout() const { return PatternBrowser::layoutOf (roll); }
    juce::TextEditor* field() { return roll.stampSearchEditor.get(); }

    juce::StringArray listedNames() const
    {
        juce::StringArray names;
        for (const int index : roll.getMatchingPatterns())
            names.add (StampLibrary::getInstance().getStamps().at ((size_t) index).name);
        return names;
    }

    /** Types into the search field as a person would: its text changes and it says so. */
    void type (const juce::String& text)
    {
        ASSERT_NE (field(), nullptr);
        // The text is set silently and the handler called by hand, so it runs exactly once and has
        // finished when this helper returns.
        field()->setText (text, juce::dontSendNotification);
        field()->onTextChange();
    }

    void clickChip (const juce::String& text)
    {
        // Chips are looked up by their text in the current layout, so their order and width do not
        // matter; a missing chip fails the test instead of clicking elsewhere.
        for (const auto& chip : layout().tagChips)
            if (chip.text == text)
                return mouse.click (chip.area.getCentreX(), chip.area.getCentreY());
        FAIL() << "no chip " << text;
    }

    juce::String name (const char* what) const { return juce::String ("pattern-browser-") + what + "-" + juce::String (GetParam()); }

    // Initialised before the constructor's body, so the scale is already in force when the roll
    // gets its size.
    ScopedUiScale scale;
    TempUserFolder home;
    std::vector<juce::File> revealed;
    juce::PopupMenu shownMenu;
    int menusShown = 0;
};
} // namespace

TEST_P (PatternBrowsing, SearchAndTagKeepTheirMatchesAndSendTheListToTheTop)
{
    save ({ { "Deep Bass", { "pad" } }, { "Sub", { "bassline" } }, { "Lead Riff", { "leads" } },
            { "Hook", { "lead" } }, { "Bass Lead", { "lead" } }, { "Keys", {} } });
    paintRoll();
    ASSERT_NE (field(), nullptr) << "the field is made with the browser";
    EXPECT_EQ (field()->getName(), "stampSearch");

    struct Case
    {
        const char* search;
        const char* tag;
        juce::StringArray listed;
    };

    // The order counts, because each case starts from the tag filter the one before left behind.
    // The third clicks "lead", the fourth finds it already set and clicks nothing, and the fifth
    // clicks "lead" once more to clear it.
    const Case cases[] {
        { "bass", "", { "Deep Bass", "Sub", "Bass Lead" } },       // in the name or a tag, any case
        { "BaSs", "", { "Deep Bass", "Sub", "Bass Lead" } },
        { "", "lead", { "Hook", "Bass Lead" } },                   // whole tags only: not "leads"
        { "bass", "lead", { "Bass Lead" } },                       // both at once
        { "", "", { "Deep Bass", "Sub", "Lead Riff", "Hook", "Bass Lead", "Keys" } },
    };

    for (const auto& c : cases)
    {
        // A scroll other than zero is planted first, or the check for zero would pass even if
        // typing left the scroll alone.
        roll.stamp.stampBrowserScroll = 50.0f;
        type (c.search);
        EXPECT_EQ (roll.stamp.stampBrowserScroll, 0.0f) << "typing scrolls to the top";

        if (roll.stamp.stampTagFilter != c.tag)
        {
            roll.stamp.stampBrowserScroll = 50.0f;
            // No chip stands for "no filter", so an empty tag means clicking the chip of the
            // filter now in force.
            clickChip (juce::String (c.tag).isEmpty() ? roll.stamp.stampTagFilter : juce::String (c.tag));
            EXPECT_EQ (roll.stamp.stampBrowserScroll, 0.0f) << "a new filter scrolls to the top";
        }

        EXPECT_EQ (roll.stamp.stampTagFilter, c.tag) << "the chip of the current filter clears it";
        EXPECT_EQ (listedNames(), c.listed) << c.search << " / " << c.tag;
        EXPECT_EQ (layout().cells.size(), (size_t) c.listed.size());
    }

    type ("hook");
    field()->onEscapeKey();
    EXPECT_TRUE (roll.stamp.stampSearchText.isEmpty());
    EXPECT_TRUE (field()->getText().isEmpty()) << "Escape empties the field too";

    // The Chords tab and other tools take the field away.
    roll.stamp.stampPatternsTab = false;
    // The field goes with the paint that follows the change of tab, so the check must come after
    // it.
    paintRoll();
    EXPECT_EQ (field(), nullptr);
}

TEST_P (PatternBrowsing, WithNoMatchOnlyTheEmptyStateShowsAndTheFooterAnswersNothing)
{
    save ({ { "Riff", { "lead" } } });
    roll.stamp.stampPatternIndex = 0;
    paintRoll();
    // Copied now, because the paint without matches empties both rectangles and the clicks below
    // must land where the buttons used to be.
    const auto rescan = roll.stamp.patternRescanRect;
    const auto openFolder = roll.stamp.patternOpenFolderRect;
    ASSERT_FALSE (rescan.isEmpty());

    type ("nothing like it");
    const auto image = paintRoll();
    saveImageSnapshot (image, name ("empty"));

    EXPECT_TRUE (roll.stamp.patternRescanRect.isEmpty());
    EXPECT_TRUE (roll.stamp.patternOpenFolderRect.isEmpty());
    EXPECT_TRUE (layout().cells.empty());
    EXPECT_FALSE (layout().emptyTitle.isEmpty());
    // Samples a point just inside the old button's left edge and compares it with the colour the
    // button has at rest.
    EXPECT_NE (image.getPixelAt (juce::roundToInt (rescan.getX() + 3.0f * s()), juce::roundToInt (rescan.getCentreY())),
               juce::Colour (0xff1e293b))
        << "no button where the footer was";

    mouse.click (rescan.getCentreX(), rescan.getCentreY());
    mouse.click (openFolder.getCentreX(), openFolder.getCentreY());
    // A rescan would have set the index to -1, so the 0 chosen above shows that none took place.
    EXPECT_EQ (roll.stamp.stampPatternIndex, 0) << "no rescan";
    EXPECT_TRUE (revealed.empty()) << "no folder shown";
    EXPECT_TRUE (notes().empty()) << "nor did the press reach the grid";
}

TEST_P (PatternBrowsing, TheScrollCountsAnOddLastRowAndTheWheelIsClampedByThePaint)
{
    saveNumbered (7);
    paintRoll();
    const auto l = layout();
    const float band = l.gridBottom - l.gridTop;
    // Seven cards, two to a row, fill three rows and leave one over: four rows of 128 px, or 512
    // px at 100 % and 1024 px at 200 %. Were the band taller than that, there would be nothing to
    // scroll.
    ASSERT_GT (4.0f * 128.0f * s(), band) << "four rows must not fit";

    const auto panel = roll.stamp.stampPanelRect;
    mouse.wheel (panel.getCentreX(), panel.getY() + 60.0f * s(), 0.0f, -1.0f);
    EXPECT_FLOAT_EQ (roll.stamp.stampBrowserScroll, 60.0f * s()) << "60 px a wheel unit";

    // With the first one this makes 41 units, 2460 px at 100 % and 60 px each. The value may run
    // past the 512 px of content because the wheel does not hold it to the lower end.
    for (int i = 0; i < 40; ++i)
        mouse.wheel (panel.getCentreX(), panel.getCentreY(), 0.0f, -1.0f);
    EXPECT_GT (roll.stamp.stampBrowserScroll, 4.0f * 128.0f * s());

    paintRoll();
    // The furthest scroll is the height of the content less that of the band. Counting full rows
    // alone would give 384 px instead of 512 px at 100 % and cut off the seventh card.
    EXPECT_FLOAT_EQ (roll.stamp.stampBrowserScroll, 4.0f * 128.0f * s() - band) << "the lone last card's row counts";
    // The layout is taken again, since l dates from before the scroll; the small allowance covers
    // float rounding.
    EXPECT_LE (layout().cells.back().getBottom(), l.gridBottom + 0.01f);
    EXPECT_TRUE (notes().empty()) << "the wheel placed nothing";

    mouse.wheel (panel.getCentreX(), panel.getCentreY(), 0.0f, 100.0f);
    // No paint comes in between, so the upper end of the list is kept by the wheel handling
    // itself.
    EXPECT_EQ (roll.stamp.stampBrowserScroll, 0.0f);
}

TEST_P (PatternBrowsing, RescanForgetsTheChoiceAndARightPressNeverMakesOne)
{
    saveNumbered (3);
    paintRoll();
    const auto cells = layout().cells;

    mouse.click (cells[1].getCentreX(), cells[1].getCentreY());
    EXPECT_EQ (roll.stamp.stampPatternIndex, 1);

    mouse.press (cells[2].getCentreX(), cells[2].getCentreY(), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (cells[2].getCentreX(), cells[2].getCentreY());
    EXPECT_EQ (menusShown, 1);
    EXPECT_EQ (roll.stamp.stampPatternIndex, 1) << "the menu's card does not become the current one";

    mouse.click (roll.stamp.patternOpenFolderRect.getCentreX(), roll.stamp.patternOpenFolderRect.getCentreY());
    ASSERT_EQ (revealed.size(), 1u);
    EXPECT_TRUE (revealed[0].isDirectory());

    // Planted so that the reset is visible, like the choice of card 1 made above.
    roll.stamp.stampBrowserScroll = 30.0f;
    mouse.click (roll.stamp.patternRescanRect.getCentreX(), roll.stamp.patternRescanRect.getCentreY());
    EXPECT_EQ (roll.stamp.stampPatternIndex, -1);
    EXPECT_EQ (roll.stamp.stampBrowserScroll, 0.0f);
    EXPECT_EQ (StampLibrary::getInstance().size(), 3) << "read again from the folder";
}

TEST_P (PatternBrowsing, OnlyTheCardsInViewGetThumbnailsAndTheFooterLightsUnderThePointer)
{
    save ({ { "Deep Bass", { "bass", "dark" } }, { "Lead Riff", { "lead" } }, { "Arp Up", { "arp", "bright" } },
            { "Chords", {} }, { "Hook", { "lead", "bright" } }, { "Sub Drop", { "bass" } }, { "Walk", { "bass", "jazz" } } });
    // Makes 27 patterns in 14 rows, 1792 px at 100 %, taller than the 1600 px roll, so at both
    // scales some cards stay out of view.
    saveNumbered (20);
    roll.stamp.stampPatternIndex = 2;
    paintRoll();

    const auto l = layout();
    const auto& stamps = StampLibrary::getInstance().getStamps();

    for (size_t i = 0; i < stamps.size(); ++i)
    {
        // The list is unscrolled, so comparing the top edge with the band's end is enough; a card
        // showing just its upper part counts as in view. Without a filter, cell i belongs to stamp
        // i.
        const bool inView = l.cells[i].getY() < l.gridBottom;
        EXPECT_EQ (stamps[i].thumbnailStale, ! inView) << i;
        EXPECT_EQ (stamps[i].thumbnail != nullptr, inView) << i;
    }

    const auto rescan = roll.stamp.patternRescanRect;
    mouse.move (rescan.getCentreX(), rescan.getCentreY());
    auto image = paintRoll();
    const auto lit = image.getPixelAt (juce::roundToInt (rescan.getX() + 4.0f * s()), juce::roundToInt (rescan.getCentreY()));
    EXPECT_NE (lit, juce::Colour (0xff1e293b));
    saveImageSnapshot (image, name ("seven"));

    // Moves well away from the footer; the image must be painted again, as it holds the look of
    // one moment.
    mouse.move (200.0f, 900.0f);
    image = paintRoll();
    EXPECT_EQ (image.getPixelAt (juce::roundToInt (rescan.getX() + 4.0f * s()), juce::roundToInt (rescan.getCentreY())),
               juce::Colour (0xff1e293b));
}

INSTANTIATE_TEST_SUITE_P (Scales, PatternBrowsing, ::testing::Values (100, 200));
} // namespace nvtest
