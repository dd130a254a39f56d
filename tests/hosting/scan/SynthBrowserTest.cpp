/*
 * Checks how scan results become the four tier lists of the browser page, and how that page drives
 * its scanner, dialogs, guide, layout and drawing. Two tests call SynthBrowserRows::build directly
 * on rows in memory; the page tests use a fixture that joins one HostedPluginEditor to one
 * PluginScanner over a temporary folder. A cache file is listed as soon as the page is shown,
 * while the end of a scan reaches the page through posted messages, so those tests pump messages
 * before they read the lists. Scan paths and the shared quick scan outlive a test, so the fixture
 * sets them up and puts them back.
 */
#include "hosting/scan/HostedPluginEditor.h"
#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/ScanCacheFiles.h"
#include "hosting/scan/SynthBrowserRows.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "hosting/scan/ScanTestSupport.h"
#include "hosting/scan/SynthBrowserTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "support/TempFolder.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using nvtest::namesOf;
using nvtest::pumpUntil;
using nvtest::scanRow;

/** A page with its own scanner in a fresh user folder, whose scans look only in an empty folder
    and never reach the network. */
struct SynthBrowserPage : public ::testing::Test
{
    nvtest::ScopedUiScale scale { 100 };
    nvtest::TempFolder disk;
    // Copied before the constructor body clears the setting, so that the destructor can put the
    // earlier folders back.
    juce::Array<juce::File> savedCustomFolders = Settings::get().customScanPaths;
    PluginScanner scanner { [] { return juce::String ("http://127.0.0.1:1"); } };
    // Declared after the scanner and the folder, so it is destroyed before them; it holds a
    // pointer to the scanner.
    HostedPluginEditor page;

    SynthBrowserPage()
    {
        // This state is static and so outlives each scanner; without the reset, a quick scan of an
        // earlier test could count for this one.
        PluginScanner::resetSharedQuickScanForTests();
        const juce::Array<juce::File> folders { disk.file ("plugins") };
        // The folder exists but is empty, so a scan finds nothing unless the test puts a plugin
        // there first.
        disk.file ("plugins").createDirectory();
        Settings::replaceDefaultScanPathsForTests (&folders);
        Settings::get().customScanPaths.clear();
        page.setScanner (&scanner);
        page.setBounds (0, 0, 1100, 760);
    }

    ~SynthBrowserPage() override
    {
        // The wait runs in the destructor body, while the scanner and its folder still exist, and
        // before the scan paths change back under a running scan. It has no timeout, so a test
        // must not leave anything held that keeps a scan from ending.
        pumpUntil ([this] { return ! scanner.isQuickScanRunning() && ! scanner.isDeepScanRunning(); });
        Settings::replaceDefaultScanPathsForTests (nullptr);
        Settings::get().customScanPaths = savedCustomFolders;
        PluginScanner::resetSharedQuickScanForTests();
    }

    /** The deep scan's cache file holds these, and the scanner has read it. */
    void giveResults (const juce::Array<ScanResult>& results)
    {
        ScanCacheFiles::writeScanResultsCache (ScanCacheFiles::getScanResultsCachePath(), results);
        // Only the scanner knows the results after this; a page lists them once the test calls
        // rebuildSynthList.
        ASSERT_TRUE (scanner.loadScanResultsCache());
    }

    // Three rows in tier 0 and two in each other tier. "fix" occurs in one name of tiers 1, 2 and
    // 3 but in none of tier 0, so searching for it empties the MPE list and leaves one row in each
    // of the others.
    juce::Array<ScanResult> fourTiers() const
    {
        return { scanRow ("Zeta Keys", 0, "MPE ready"), scanRow ("Alpha Lead", 0, "Enable MPE in the global settings"),
                 scanRow ("Omega Pad", 0, "Comes with MPE PRESETS"), scanRow ("Fix Bass", 1, "No MPE support -- basic MIDI only"),
                 scanRow ("Mono Organ", 1, "No MPE support -- basic MIDI only"),
                 scanRow ("Strange Box", 3, "", {}, ScanResult::formatAu), scanRow ("Fixture Thing", 3),
                 scanRow ("Echo Delay", 2, "Effect plugin"), scanRow ("FIX Reverb", 2, "Effect plugin") };
    }
};
} // namespace

// The input is out of order on purpose. Echo and Zed have notes that count as ready, so they come
// before alpha and beta, whose notes do not, and each pair is sorted by name. The built-in synth
// stays on top of both groups.
TEST (SynthBrowserRows, TierZeroPinsTheBuiltInThenReadyThenTheRest)
{
    const juce::Array<ScanResult> results { scanRow ("beta", 0, "Enable MPE"), scanRow ("Zed", 0, "mpe Presets included"),
                                            scanRow ("alpha", 0, ""), scanRow ("Norvalento Synth", 0, "older copy"),
                                            scanRow ("Echo", 0, "Out of the box"), scanRow ("Organ", 1), scanRow ("Box", 3),
                                            scanRow ("Amp", 3), scanRow ("Delay", 2) };

    const auto rows = SynthBrowserRows::build (results, {});
    EXPECT_EQ ((juce::StringArray { "Norvalento Synth", "Echo", "Zed", "alpha", "beta" }), namesOf (rows.mpe));
    EXPECT_EQ (juce::String ("older copy"), rows.mpe[0].notes) << "a later entry naming the product replaces the built-in one";
    // Sorted by name, Amp would come before Box; the input order shows that tier 3 is left
    // unsorted.
    EXPECT_EQ ((juce::StringArray { "Box", "Amp" }), namesOf (rows.unknown)) << "other tiers keep the scanner's order";
    EXPECT_EQ ((juce::StringArray { "Organ" }), namesOf (rows.basic));
    EXPECT_EQ ((juce::StringArray { "Delay" }), namesOf (rows.incompatible));

    // With no results at all, the MPE list still holds the built-in entry. Its path is empty, and
    // a row click with an empty path is what loads the built-in synth.
    const auto none = SynthBrowserRows::build ({}, {});
    ASSERT_EQ (1, none.mpe.size());
    EXPECT_EQ (SynthBrowserRows::builtInSynthEntry(), none.mpe[0]);
    EXPECT_TRUE (none.mpe[0].path.isEmpty());
}

// The text is trimmed, letter case is ignored, and a match may sit anywhere in the name, as
// "prefix pad" shows for "fix".
TEST (SynthBrowserRows, SearchKeepsMatchingNamesInEveryTier)
{
    const juce::Array<ScanResult> results { scanRow ("FixSynth", 0, "MPE ready"), scanRow ("Other", 0),
                                            scanRow ("prefix pad", 1), scanRow ("Organ", 1), scanRow ("FIXTURE", 3),
                                            scanRow ("Box", 3), scanRow ("Fix Delay", 2), scanRow ("Amp", 2) };
    // The expected sizes include the built-in synth in the mpe column: a blank search gives 3
    // there, two rows of tier 0 plus the built-in one. The built-in entry is filtered like the
    // others, so "zzz" leaves even that list empty.
    const struct
    {
        const char* search;
        int mpe, basic, unknown, incompatible;
    } cases[] = {
        { "fix", 1, 1, 1, 1 },
        { "  FIX\t", 1, 1, 1, 1 },
        { "   ", 3, 2, 2, 2 },   // blanks search for nothing
        { "", 3, 2, 2, 2 },
        { "norvalento", 1, 0, 0, 0 },
        { "zzz", 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto rows = SynthBrowserRows::build (results, c.search);
        EXPECT_EQ (c.mpe, rows.mpe.size()) << "'" << c.search << "'";
        EXPECT_EQ (c.basic, rows.basic.size()) << c.search;
        EXPECT_EQ (c.unknown, rows.unknown.size()) << c.search;
        EXPECT_EQ (c.incompatible, rows.incompatible.size()) << c.search;
    }
}

// With no cache to read, showing the page starts a quick scan by itself. The built-in synth is
// listed at once, before that scan has found anything.
TEST_F (SynthBrowserPage, FirstShowWithoutCachesListsTheBuiltInSynthAndScans)
{
    page.setVisible (true);

    EXPECT_EQ ((juce::StringArray { "Norvalento Synth" }), namesOf (page.mpePanel.list.rows));
    EXPECT_TRUE (page.quickScanRunning);
    EXPECT_EQ (juce::String ("Scanning..."), page.quickScanButton.getButtonText());
    EXPECT_FALSE (page.quickScanButton.isEnabled());

    // A second request while it runs changes nothing.
    page.startQuickScan (true);
    EXPECT_EQ (juce::String ("Scanning..."), page.quickScanButton.getButtonText());
    EXPECT_FALSE (page.quickScanButton.isEnabled());

    // Waits for the page's own flag, not the scanner's, because the button is reset by the page
    // when the news of the finished scan arrives as a message.
    pumpUntil ([this] { return ! page.quickScanRunning; });
    EXPECT_EQ (juce::String ("Quick Scan"), page.quickScanButton.getButtonText());
    EXPECT_TRUE (page.quickScanButton.isEnabled());
    // The scan folder is empty, so the finished scan adds no row.
    EXPECT_EQ ((juce::StringArray { "Norvalento Synth" }), namesOf (page.mpePanel.list.rows));

    // Shown again with its list filled, the page neither reloads nor scans.
    page.setVisible (false);
    page.setVisible (true);
    EXPECT_FALSE (page.quickScanRunning);
}

TEST_F (SynthBrowserPage, FirstShowUsesTheCacheAndASearchFiltersEveryPanel)
{
    // The file must be there before the page is first shown, since that is when the page looks for
    // it and decides whether to scan.
    ScanCacheFiles::writeScanResultsCache (ScanCacheFiles::getScanResultsCachePath(), fourTiers());
    page.setVisible (true);
    EXPECT_FALSE (page.quickScanRunning) << "a cache is enough";
    // Omega Pad and Zeta Keys have ready notes and are sorted by name; Alpha Lead must be set up
    // first, so it follows them despite its name.
    EXPECT_EQ ((juce::StringArray { "Norvalento Synth", "Omega Pad", "Zeta Keys", "Alpha Lead" }),
               namesOf (page.mpePanel.list.rows));

    page.searchBox->setText ("fix");
    // Delivers what the text change has posted, so that the lists are read after the filter has
    // run.
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (0, page.mpePanel.list.rows.size());
    EXPECT_EQ ((juce::StringArray { "Fix Bass" }), namesOf (page.basicPanel.list.rows));
    EXPECT_EQ ((juce::StringArray { "Fixture Thing" }), namesOf (page.unknownPanel.list.rows));
    EXPECT_EQ ((juce::StringArray { "FIX Reverb" }), namesOf (page.incompatiblePanel.list.rows));

    // A hidden page holds no text box, and shown again it keeps the search.
    page.setVisible (false);
    EXPECT_EQ (nullptr, page.searchBox);
    page.setVisible (true);
    ASSERT_NE (nullptr, page.searchBox);
    EXPECT_EQ (juce::String ("fix"), page.searchBox->getText());
    EXPECT_EQ ((juce::StringArray { "Fix Bass" }), namesOf (page.basicPanel.list.rows));

    // No messages are delivered between this call and the checks, so Escape must clear the text
    // and refill the lists before it returns.
    page.searchBox->onEscapeKey();
    EXPECT_TRUE (page.searchBox->isEmpty());
    EXPECT_EQ (2, page.basicPanel.list.rows.size());
}

// Runs the question twice, first refused and then accepted. The dialog's onResult is called by
// hand in place of a click on its buttons, with false for Cancel and true for Scan.
TEST_F (SynthBrowserPage, DeepScanAsksFirstAndCancelStartsNothing)
{
    // The button acts on the press; releasing elsewhere takes nothing back.
    nvtest::ToolbarMouse::press (page.deepScanButton, { 5.0f, 5.0f });
    nvtest::ToolbarMouse::release (page.deepScanButton, { -50.0f, -50.0f });
    ASSERT_NE (nullptr, page.deepScanDialog);
    EXPECT_EQ (juce::String ("Deep Scan?"), page.deepScanDialog->getTitle());
    EXPECT_EQ (juce::String ("Scan"), page.deepScanDialog->getConfirmText());
    EXPECT_EQ (juce::String ("Cancel"), page.deepScanDialog->getCancelText());
    EXPECT_FALSE (page.deepScanDialog->isDestructive());
    EXPECT_EQ (page.getLocalBounds(), page.deepScanDialog->getBounds());

    page.deepScanDialog->onResult (false);
    // The dialog is gone only after pending messages have been delivered, so the pointer is
    // checked after this and not right after onResult.
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (nullptr, page.deepScanDialog);
    // A null pointer alone would not show that the component was taken off the page, so the
    // children are searched as well.
    for (auto* child : page.getChildren())
        EXPECT_EQ (nullptr, dynamic_cast<ConfirmDialog*> (child)) << "the question left the page";
    EXPECT_FALSE (scanner.isDeepScanRunning());
    EXPECT_FALSE (page.deepScanRunning);
    EXPECT_TRUE (page.deepScanButton.isEnabled());
    EXPECT_TRUE (page.quickScanButton.isEnabled());

    // "Scan": both buttons wait for the scan, which then fills the lists.
    disk.file ("plugins/Lone.vst3").createDirectory();
    // Opens the question directly; the path from the button to the dialog was covered above.
    page.confirmDeepScan();
    page.deepScanDialog->onResult (true);
    EXPECT_TRUE (page.deepScanRunning);
    EXPECT_EQ (juce::String ("Scanning..."), page.deepScanButton.getButtonText());
    EXPECT_FALSE (page.deepScanButton.isEnabled());
    EXPECT_FALSE (page.quickScanButton.isEnabled());

    pumpUntil ([this] { return ! page.deepScanRunning; });
    EXPECT_EQ (juce::String ("Deep Scan"), page.deepScanButton.getButtonText());
    EXPECT_TRUE (page.deepScanButton.isEnabled());
    EXPECT_TRUE (page.quickScanButton.isEnabled());
    // The scan reports the folder Lone.vst3 under its name without the extension, in the unknown
    // tier.
    EXPECT_EQ ((juce::StringArray { "Lone" }), namesOf (page.unknownPanel.list.rows));
}

// The scanner outlives the pages that use it, so a scan begun by a closed page can still be
// running when another page asks for one. The second request must be turned down without waiting,
// and the new page must not show itself as scanning.
TEST_F (SynthBrowserPage, DeepScanInAPageReopenedMidScanReturnsAtOnce)
{
    auto held = scanner.holdScanLockForTests();  // the first page's deep scan waits behind this

    {
        // This page is destroyed at the end of the block, with its scan still held up by the lock.
        HostedPluginEditor closed;
        closed.setScanner (&scanner);
        closed.confirmDeepScan();
        closed.deepScanDialog->onResult (true);
        EXPECT_TRUE (scanner.isDeepScanRunning());
    }

    HostedPluginEditor reopened;
    reopened.setScanner (&scanner);
    reopened.confirmDeepScan();
    reopened.deepScanDialog->onResult (true);  // would hang here if it joined the running scan
    EXPECT_FALSE (reopened.deepScanRunning);
    // The page did not start the running scan, so its buttons must not be left disabled as if they
    // were waiting for it.
    EXPECT_TRUE (reopened.deepScanButton.isEnabled());
    EXPECT_TRUE (reopened.quickScanButton.isEnabled());

    // The lock must be released before the wait: the held scan cannot finish until then, and
    // pumpUntil would loop for ever.
    held.unlock();
    pumpUntil ([this] { return ! scanner.isDeepScanRunning(); });
}

// Six clicks give five calls. An empty path means the synth, the sentinel means the sampler, a
// path that exists on disk is passed on as a plugin, and a path that is gone does nothing.
TEST_F (SynthBrowserPage, RowClicksLoadTheBuiltInsOrAnExistingPlugin)
{
    juce::StringArray calls;
    page.onLoadBuiltInSynth = [&] { calls.add ("synth"); };
    page.onLoadBuiltInSampler = [&] { calls.add ("sampler"); };
    // The two strings are joined, so a plugin class that should be empty but is not would show up
    // as a changed path.
    page.onLoadPlugin = [&] (const juce::String& path, const juce::String& pluginClass) { calls.add (path + pluginClass); };

    // A plugin may be a folder or a single file; both must pass the check that the path exists.
    const auto there = disk.file ("plugins/There.vst3");
    there.createDirectory();
    const auto file = disk.file ("plugins/File.vst3");
    file.create();

    auto& click = page.unknownPanel.list.onRowClick;
    click ({}, {});
    // The sentinel is recognised within a full path too, although no such file was created, so it
    // must be tested before the check for existence.
    click (disk.file (HostedPluginEditor::kSamplerSentinel).getFullPathName(), {});
    click (HostedPluginEditor::kSamplerSentinel, {});
    click (there.getFullPathName(), {});
    click (file.getFullPathName(), {});
    click (disk.file ("plugins/Gone.vst3").getFullPathName(), {});

    EXPECT_EQ ((juce::StringArray { "synth", "sampler", "sampler", there.getFullPathName(), file.getFullPathName() }), calls);
}

TEST_F (SynthBrowserPage, AGuideCoversThePageUntilClosed)
{
    page.mpePanel.list.onGuideClick (scanRow ("Keys", 0), "Enable MPE, set bend to 48");
    ASSERT_NE (nullptr, page.mpeGuide);
    EXPECT_EQ (juce::String ("Keys"), page.mpeGuide->getSynthName());
    // The text becomes a list of steps; this one, with a single comma, gives two.
    EXPECT_EQ (2, page.mpeGuide->getSteps().size());
    EXPECT_EQ (page.getLocalBounds(), page.mpeGuide->getBounds());
    // JUCE draws the last child on top, so the guide lies over the rest of the page.
    EXPECT_EQ (page.mpeGuide.get(), page.getChildComponent (page.getNumChildComponents() - 1));

    page.mpeGuide->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The pointer is null as soon as the key press returns. The messages delivered afterwards let
    // whatever the closing has posted run while the page still exists.
    EXPECT_EQ (nullptr, page.mpeGuide);
    nvtest::dispatchPendingMessages();
}

// The content is a centred card of at most 1040 scaled pixels that leaves 32 scaled pixels of the
// page free. The expected values repeat that sum, including its rounding down to whole pixels.
TEST_F (SynthBrowserPage, LayoutFollowsTheCardAndKeepsTheSearchBoxUsable)
{
    page.setVisible (true);

    for (const int percent : { 100, 150 })
    {
        nvtest::ScopedUiScale atScale (percent);
        const float s = percent / 100.0f;

        // JUCE lays a component out again only when its size changes. Both sizes in this loop
        // differ from the one before, so each call takes up the new scale.
        page.setBounds (0, 0, 1400, 1000);
        // At 100 percent the card's limit decides: W is 1040 and X is 180. At 150 percent the page
        // is too narrow for 1560, so W is 1400 - 48 = 1352 and X is 24.
        const int W = juce::jmin ((int) (1040 * s), 1400 - (int) (32 * s));
        const int X = (1400 - W) / 2;
        EXPECT_EQ (X, page.quickScanButton.getX()) << percent;
        EXPECT_EQ (X + W - (int) (30 * s), page.gearButton.getX());
        EXPECT_EQ (page.browseButton.getX() - (int) (10 * s), page.searchBox->getRight());
        EXPECT_EQ (page.mpePanel.getWidth(), page.basicPanel.getWidth());
        EXPECT_EQ (page.mpePanel.getY(), page.quickScanButton.getY() + (int) (36 * s));
        EXPECT_EQ (page.unknownPanel.getBottom(), page.incompatiblePanel.getBottom());

        // Four pixels too narrow for a search box of 90 scaled pixels: at 100 percent the page is
        // 118 wide, which leaves 86 after the margins. The box keeps its 90 all the same.
        page.setBounds (0, 0, (int) (32 * s + 90 * s) - 4, 500);
        EXPECT_EQ ((int) (90 * s), page.searchBox->getWidth()) << percent;
    }
}

TEST_F (SynthBrowserPage, BrowserPicturesAtBothScales)
{
    giveResults (fourTiers());

    for (const int percent : { 100, 150 })
    {
        nvtest::ScopedUiScale atScale (percent);
        page.setBounds (0, 0, (int) (1100 * percent / 100), (int) (760 * percent / 100));
        // The page is never made visible here, so the lists are filled by this call and no quick
        // scan starts.
        page.rebuildSynthList();
        // Set directly in place of a mouse move; row 1 is the second row, the one measured below.
        page.mpePanel.list.hoverRow = 1;
        const auto image = nvtest::saveComponentSnapshot (page, "synth-browser-" + juce::String (percent));

        // The snapshot shows the whole page, so the list's area is converted to page coordinates
        // first.
        const auto inPage = page.getLocalArea (&page.mpePanel.list, page.mpePanel.list.getLocalBounds());
        // Rows start 2 pixels down, so the second begins at the pitch plus 2. The sides and edges
        // are trimmed to measure mainly the row's fill.
        const auto secondRow = inPage.withTrimmedTop ((int) page.mpePanel.list.rowPitch() + 2)
                                   .withHeight ((int) page.mpePanel.list.rowPitch() - 2).reduced (40, 4);
        EXPECT_GT (nvtest::pixelsNear (image, secondRow, juce::Colour (0xFF18283D), 2), 1000) << percent;
        EXPECT_GT (nvtest::pixelsNear (image, page.gearButton.getBounds(), juce::Colour (0xFFCBD5E1), 40), 5) << "the gear";
    }
}

// Calls the look-and-feel methods directly on a blank image, so hovering needs no mouse and
// nothing but the button is drawn.
TEST (SynthBrowserLooks, BevelOutlinesInItsAccentOnHoverAndTheGearSitsCentred)
{
    nvtest::ScopedUiScale scale (100);
    const juce::Colour accent (0xFF217296);
    HostedPluginEditor::BevelLF bevel (accent);
    HostedPluginEditor::GearBtnLF gearLook;
    juce::TextButton button ("Quick Scan");
    button.setSize (82, 26);

    const auto paint = [&button] (juce::LookAndFeel& look, bool hovered)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, {}, hovered, false);
        look.drawButtonText (g, button, hovered, false);
        return image;
    };

    for (const bool hovered : { false, true })
    {
        const auto image = paint (bevel, hovered);
        // The middle of the top edge. The accent's blue is 0x96, or 150, and the plain outline's
        // is 0x48, or 72, so the limit of 110 separates them.
        const auto outline = image.getPixelAt (41, 1);  // the accent's blue, or the plain outline's grey
        EXPECT_EQ (hovered, outline.getBlue() > 110) << juce::String::toHexString ((int) outline.getARGB());
        EXPECT_EQ (! hovered, std::abs (outline.getBlue() - 0x48) < 8) << juce::String::toHexString ((int) outline.getARGB());
        // Left of the text and at half height, where only the fill shows.
        EXPECT_EQ (juce::Colour (hovered ? 0xFF161D2B : 0xFF10151F), image.getPixelAt (6, 13)) << "the fill";
        EXPECT_GT (nvtest::pixelsNear (image, { 10, 6, 62, 14 }, juce::Colour (hovered ? 0xFFFFFFFF : 0xFFB9C4D0), 30), 10);
    }

    // The gear: 16 of its 24 units across, scaled so the box is 0.58 of the button's shorter side.
    button.setSize (30, 26);
    const auto gear = paint (gearLook, false);
    // The first bright pixel replaces this empty rectangle. A union with it would stretch the
    // result to the corner at (0, 0).
    juce::Rectangle<int> drawn;

    // Three columns on each side are skipped to keep the button's edge out of the measurement; the
    // gear is what is brighter than half in red.
    for (int y = 0; y < gear.getHeight(); ++y)
        for (int x = 3; x < gear.getWidth() - 3; ++x)
            if (gear.getPixelAt (x, y).getRed() > 0x80)
                drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });

    // One unit comes to 0.58 pixels, so about 9.3 pixels are expected across. The wide tolerance
    // allows for soft edges that fall below the brightness limit.
    const float f = 24.0f * 0.58f / 24.0f;
    EXPECT_NEAR (16.0f * f, (float) drawn.getWidth(), 3.0f);
    EXPECT_NEAR (15.0f, drawn.getCentreX(), 1.0f);
    EXPECT_NEAR (13.0f, drawn.getCentreY(), 1.0f);
}
