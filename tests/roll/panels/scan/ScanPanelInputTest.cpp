/*
 * Exercises the floating scan card by pressing, dragging and hovering at the rectangles that
 * ScanPanelInput::layoutFor gives, on a roll whose scan has been handed ready-made frames. The
 * fixture replaces the menu and text prompt presenters with recorders, so a test reads what was
 * offered and answers it by hand. Extraction runs on a worker: HeldScanner decides when the
 * analysis ends, and QueuedPoster keeps the result until the test runs it on its own thread. The
 * order is to release the scanner, join the job, then run the posted calls; a join without a
 * release would wait for ever.
 */
#include "roll/commands/RollScanMenus.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/editing/hover/RollHoverTexts.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"
#include "voice/AudioScan.h"
#include "voice/AudioScanJob.h"

#include <condition_variable>
#include <mutex>

// The Scan panel over a fake scan: a locked card lets left presses through and still offers its
// menu; the steppers stop at their ends; the analysis size already in use is not analysed again;
// a second "Extract" press cancels; the section headers flip their preference bits; an extraction
// lands as one undo step only while the roll exists.

namespace nvtest
{
namespace
{

/** Results the job posts, run when the test says so, as the message thread would. */
struct QueuedPoster
{
    // Guards calls, which the worker fills while the test thread may be emptying it.
    std::mutex mutex;
    std::vector<std::function<void()>> calls;

    AudioScanJob::Poster poster()
    {
        // The closure keeps a pointer to this object, so the poster has to outlive any job that
        // was given it.
        return [this] (std::function<void()> call) {
            const std::lock_guard<std::mutex> lock (mutex);
            calls.push_back (std::move (call));
        };
    }

    void runAll()
    {
        // The calls are swapped out under the lock and run after it is dropped. A call that posts
        // again would otherwise lock the same mutex twice; as it is, its new call waits for the
        // next runAll().
        std::vector<std::function<void()>> taken;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            taken.swap (calls);
        }
        for (auto& call : taken)
            call();
    }
};

/** An analysis that holds the worker until the test lets it go, then finds `found` notes (none
    once cancelled). */
struct HeldScanner
{
    std::mutex mutex;
    std::condition_variable wake;
    // Stays true once set, so a scanner released before the press lets the worker run straight
    // through.
    bool released = false;
    // Counts started analyses, cancelled ones included, which lets a test show that a press
    // started nothing.
    int runs = 0;
    int found = 5;

    AudioScanJob::Scanner scanner()
    {
        return [this] (const AudioScanInput&, const AudioScanSettings&, const std::atomic<bool>* cancel,
                       const std::function<void (float)>&) {
            // The lock protects runs and released, and the wait below gives it up while it sleeps,
            // so release() can get in.
            std::unique_lock<std::mutex> lock (mutex);
            ++runs;
            // The predicate covers a release that came before the wait and wake-ups without cause.
            // It does not look at cancel: a cancelled run also stays here until release().
            wake.wait (lock, [this] { return released; });

            std::vector<AudioScanSegment> segments;
            // The flag is read after the wake-up, so a cancel made while the worker was held
            // counts. A null flag means the run cannot be cancelled.
            if (cancel == nullptr || ! cancel->load())
                for (int i = 0; i < found; ++i)
                    segments.push_back ({ 60 + i, 0.5 * i, 0.4, 90, 0.8, {} });
            return segments;
        };
    }

    void release()
    {
        // The flag changes under the mutex, so the worker cannot test it, miss the change and then
        // sleep through the notification.
        const std::lock_guard<std::mutex> lock (mutex);
        released = true;
        wake.notify_all();
    }
};

// A menu as the roll handed it over, with the callback that takes the chosen item's id; 0 stands
// for a dismissed menu.
struct ShownMenu
{
    juce::PopupMenu menu;
    std::function<void (int)> answer;
};

// Flattens a menu into comparable text: a separator becomes "-", a section header stands in
// brackets, and an item is its id and text with " *" when ticked, as in "5 512 *". Submenus are
// not entered.
std::vector<juce::String> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::String> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back (item.isSeparator ? juce::String ("-")
                         : item.isSectionHeader ? "[" + item.text + "]"
                         : juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }

    return items;
}

juce::Point<float> centreOf (juce::Rectangle<float> r) { return r.getCentre(); }
} // namespace

class ScanPanelInputTest : public RollEditingFixture
{
public:
    ScanPanelInputTest()
    {
        // The settings outlive the test, so the old values are saved here and put back by the
        // destructor. Every test starts with only the first section open and the overlay off.
        auto& settings = Settings::get();
        sections = settings.scanPanelSections;
        overlay = settings.scanOverlayOnTop;
        settings.scanPanelSections = 1;
        settings.scanOverlayOnTop = false;

        roll.audioScan = &processor.audioScan;
        giveFrames (processor.audioScan);

        // Nothing answers the menu here. The callback is stored, so a test can call it late,
        // several times or after the roll is destroyed.
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer) {
            menus.push_back ({ std::move (menu), std::move (answer) });
        };
        roll.textPromptPresenter = [this] (const PianoRollEditor::TextPrompt& prompt, std::function<void (bool, juce::String)> done) {
            prompts.push_back (prompt);
            promptAnswers.push_back (std::move (done));
        };
    }

    ~ScanPanelInputTest() override
    {
        // The roll belongs to the base fixture and outlives this class's members. The job holds
        // closures that point at posted and held, so it has to go before them.
        roll.scanExtractJob.reset();
        roll.audioScan = nullptr;
        Settings::get().scanPanelSections = sections;
        Settings::get().scanOverlayOnTop = overlay;
    }

    /** 40 analysed columns over beats 0..4, one level per column. */
    static void giveFrames (AudioScan& scan)
    {
        scan.setSpectrogram (std::vector<float> (40 * AudioScan::kBins, 0.0f), std::vector<float> (40, 0.5f), 40, 0.0, 4.0, 120.0);
    }

    // Computed again on each call, because folding a section, moving the card or collapsing it
    // shifts the rectangles. A stored copy is good only while none of these happen.
    ScanPanelLayout layout() const { return ScanPanelInput::layoutFor (roll); }

    /** Every section open, on a roll tall enough to show the whole card. */
    void openAllSections()
    {
        // Five bits, one for each section.
        Settings::get().scanPanelSections = 0x1F;
        roll.setSize (846, 1100);
        // The visible part equals the whole card, so no control is cut off by the grid. A failure
        // here ends this helper, not the test that called it.
        ASSERT_EQ (layout().visible, layout().card);
    }

    void clickAt (juce::Point<float> p, juce::ModifierKeys keys = {}) { mouse.click (p.x, p.y, keys); }
    void click (juce::Rectangle<float> r) { clickAt (centreOf (r)); }
    void rightClick (juce::Rectangle<float> r) { clickAt (centreOf (r), juce::ModifierKeys::rightButtonModifier); }

    /** A job whose analysis waits for the test, posting into `posted`. */
    HeldScanner& useHeldJob()
    {
        // Replaces the roll's own job. The scanner comes back to the caller because the worker
        // cannot finish until someone releases it.
        roll.scanExtractJob = std::make_unique<AudioScanJob> (posted.poster(), held.scanner());
        return held;
    }

    AudioScan& scan() { return processor.audioScan; }

    ScopedCardSettings keep;
    int sections = 1;
    bool overlay = false;
    std::vector<ShownMenu> menus;
    std::vector<PianoRollEditor::TextPrompt> prompts;
    std::vector<std::function<void (bool, juce::String)>> promptAnswers;
    QueuedPoster posted;
    HeldScanner held;
};

//==================================================================================================
TEST_F (ScanPanelInputTest, ALockedCardLetsLeftPressesThroughAndItsMenuOffersUnlock)
{
    // Kept to the end to prove that the locked title did not drag.
    const auto card = layout().card;
    // The label line of the first slider: on the card, on no control.
    const auto underCard = juce::Point<float> (card.getX() + 30.0f, layout().sliders[ScanPanelLayout::thresholdSlider].getY() - 6.0f);

    // Unlocked, a press on an empty part of the card is the card's: no note, no repaint.
    const int repaints = repaintCount;
    mouse.press (underCard.x, underCard.y);
    EXPECT_EQ (repaintCount, repaints);
    mouse.release (underCard.x, underCard.y);
    EXPECT_TRUE (notes().empty());

    rightClick (layout().title);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (itemsOf (menus[0].menu), (std::vector<juce::String> { "1 Hide Settings", "2 Lock" }));
    // Item 2 switches the lock either way, and its text follows the state: "Lock" now, "Unlock"
    // the next time.
    menus[0].answer (2);
    ASSERT_TRUE (roll.floatingPanels.scan.scanPanelLocked);

    // Locked: the Pencil under the card draws, the title does not drag, the menu still opens.
    clickAt (underCard);
    // The same point that gave no note while the card was unlocked now reaches the roll.
    EXPECT_EQ (notes().size(), 1u);
    mouse.dragFromTo (layout().title.getCentreX(), layout().title.getCentreY(), 100.0f, 100.0f);
    EXPECT_EQ (layout().card, card);

    rightClick (layout().title);
    ASSERT_EQ (menus.size(), 2u);
    EXPECT_EQ (itemsOf (menus[1].menu), (std::vector<juce::String> { "1 Hide Settings", "2 Unlock" }));
    menus[1].answer (2);
    EXPECT_FALSE (roll.floatingPanels.scan.scanPanelLocked);

    // "Hide Settings" leaves the title band alone; a dismissed menu changes nothing.
    rightClick (layout().title);
    // One stored menu is answered twice, first as dismissed and then with item 1, so both results
    // come from the same opening.
    menus[2].answer (0);
    EXPECT_FALSE (roll.floatingPanels.scan.scanPanelCollapsed);
    menus[2].answer (1);
    EXPECT_TRUE (roll.floatingPanels.scan.scanPanelCollapsed);
    EXPECT_EQ (layout().card.getHeight(), ScanPanelLayout::kTitleHeight);
    EXPECT_TRUE (layout().clearButton.isEmpty()) << "a collapsed card has nothing to hit below its title";
    rightClick (layout().title);
    EXPECT_EQ (itemsOf (menus[3].menu)[0], "1 Show Settings");
}

TEST_F (ScanPanelInputTest, TheTitleMovesTheCardWhichStaysInsideTheGrid)
{
    const auto before = layout().card;
    // The grip and the target move by the same amount, 100 left and 50 up, and the card must
    // follow exactly.
    mouse.dragFromTo (layout().title.getCentreX(), layout().title.getCentreY(), layout().title.getCentreX() - 100.0f,
                      layout().title.getCentreY() - 50.0f);
    EXPECT_EQ (layout().card.getPosition(), before.getPosition() - juce::Point<float> (100.0f, 50.0f));
    EXPECT_FALSE (roll.floatingPanels.scan.scanPanelDragging) << "the release ends the move";

    // The layout is asked again because the card has moved. A target far beyond the top left
    // corner leaves the card pinned to the corner of the grid.
    mouse.dragFromTo (layout().title.getCentreX(), layout().title.getCentreY(), -2000.0f, -2000.0f);
    EXPECT_EQ (layout().card.getPosition(), roll.getGridArea().getPosition());
}

TEST_F (ScanPanelInputTest, StepperAndSliderPressesSetTheirValuesWithinTheirRanges)
{
    openAllSections();
    // One copy is enough here: the presses below change values but fold no section and do not move
    // the card.
    const auto l = layout();
    const int reimports = scan().getReimportRequests();
    const int images = scan().imageRevision();

    // More presses than the way to the end needs, here and in the loops below, so the last ones
    // push against the limit.
    for (int i = 0; i < 30; ++i)
        click (l.tunePlus);
    EXPECT_EQ (scan().referencePitch, 460.0f);
    for (int i = 0; i < 50; ++i)
        click (l.tuneMinus);
    EXPECT_EQ (scan().referencePitch, 420.0f);
    // 30 presses up and 50 down make 80 requests, so even a press that leaves the pitch at its
    // limit asks for a new analysis.
    EXPECT_EQ (scan().getReimportRequests(), reimports + 80) << "each Tune step analyses again";
    EXPECT_TRUE (roll.isTickRunning());

    for (int i = 0; i < 6; ++i)
        click (l.octavePlus);
    // From 4 down to -4 is a span of 8, and ten presses go past it.
    EXPECT_EQ (scan().octaveShift, 4);
    for (int i = 0; i < 10; ++i)
        click (l.octaveMinus);
    EXPECT_EQ (scan().octaveShift, -4);
    // 6 + 10 presses make 16 revisions, those at the limit included, while the analysis count
    // stays where Tune left it.
    EXPECT_EQ (scan().imageRevision(), images + 16) << "Octave only redraws";
    EXPECT_EQ (scan().getReimportRequests(), reimports + 80);

    // The box steps through the channels and wraps, from the starting 0 to 1, 2 and back to 0.
    const std::vector<int> channels { 1, 2, 0 };
    for (const int expected : channels)
    {
        click (l.channelBox);
        EXPECT_EQ (scan().channel, expected);
    }

    // A press at the middle of each slider, then a drag past its right end: its values, and
    // whether the image is redrawn.
    struct Case { int id; std::function<float()> value; float half, full; bool redraws; };
    auto& panel = roll.floatingPanels.scan;
    // Each row gives the value at the middle of the track and at its right end; threshold, for
    // example, reads -45 and then 0. Volume, smoothing and quantize must leave the spectrogram
    // image as it is.
    const Case cases[] {
        { ScanPanelLayout::thresholdSlider, [this] { return scan().thresholdDb; }, -45.0f, 0.0f, true },
        { ScanPanelLayout::opacitySlider, [this] { return scan().opacity; }, 0.5f, 1.0f, true },
        { ScanPanelLayout::brightnessSlider, [this] { return scan().brightness; }, 2.0f, 4.0f, true },
        { ScanPanelLayout::blurSlider, [this] { return scan().blur; }, 1.0f, 2.0f, true },
        { ScanPanelLayout::focusSlider, [this] { return scan().focus; }, 0.25f, 0.5f, true },
        { ScanPanelLayout::chokeSlider, [this] { return scan().choke; }, 0.5f, 1.0f, true },
        { ScanPanelLayout::audioVolumeSlider, [this] { return scan().audioGain.load(); }, 0.5f, 1.0f, false },
        { ScanPanelLayout::smoothingSlider, [&panel] { return panel.traceSmoothing; }, 0.5f, 1.0f, false },
        { ScanPanelLayout::quantizeSlider, [&panel] { return panel.traceQuantize; }, 0.5f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto r = l.sliders[(size_t) c.id];
        const int before = scan().imageRevision();
        // The press alone sets the value, before any drag.
        mouse.press (r.getX() + r.getWidth() * 0.5f, r.getCentreY());
        EXPECT_NEAR (c.value(), c.half, 0.01f);
        EXPECT_EQ (panel.scanSliderDrag, c.id);

        // The pointer ends 40 right of the track and 30 below its middle. The slider keeps the
        // drag it started, and the value stops at its end.
        mouse.drag (r.getRight() + 40.0f, r.getCentreY() + 30.0f);
        EXPECT_NEAR (c.value(), c.full, 0.01f);
        mouse.release (r.getRight() + 40.0f, r.getCentreY() + 30.0f);
        // -1 means that no slider is being dragged. An index left behind would let later moves
        // change the value.
        EXPECT_EQ (panel.scanSliderDrag, -1);
        // The revision is compared across the whole gesture, press and drag together.
        EXPECT_EQ (scan().imageRevision() > before, c.redraws);
    }
}

TEST_F (ScanPanelInputTest, MonitorModesSetPlaybackAndTheSketchMute)
{
    // Opens the playback section and nothing else, so the monitor buttons are laid out and can be
    // pressed.
    Settings::get().scanPanelSections = 1 << ScanPanelLayout::playback;
    struct Case { int mode; bool playback, mute; const char* summary; };
    // Two flags make the three modes: playback is off for midi only, and scanSolo is set for audio
    // only.
    const Case cases[] {
        { ScanPanelLayout::monitorAudio, true, true, "audio only" },
        { ScanPanelLayout::monitorBoth, true, false, "both" },
        { ScanPanelLayout::monitorMidi, false, false, "midi only" },
    };

    for (const auto& c : cases)
    {
        click (layout().monitor[(size_t) c.mode]);
        EXPECT_EQ (scan().playbackEnabled.load(), c.playback) << c.summary;
        EXPECT_EQ (scan().scanSolo.load(), c.mute) << c.summary;
        EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::playback), c.summary);
    }
}

TEST_F (ScanPanelInputTest, StartingValuesShowInTheSummariesAndThePill)
{
    // A new scan, not the fixture's, so that the summaries show the type's own starting values.
    AudioScan fresh;
    roll.audioScan = &fresh;
    giveFrames (fresh);

    EXPECT_EQ (ScanPanelInput::pillText (fresh), juce::String::fromUTF8 ("FFT 512 \xe2\x96\xbc"));
    EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::spectrogram), "-72 dB - 100%");
    EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::clarity), "blur 0.8 - 36%");
    EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::align), "440 Hz");
    EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::playback), "midi only");
    EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::trace), "off");

    // 92.4 is shown rounded, as 92. Until a tempo is set, the summary holds the pitch alone.
    fresh.audioBpm = 92.4;
    fresh.detail = 5;
    EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::align), "92 BPM - 440 Hz");
    EXPECT_EQ (ScanPanelInput::pillText (fresh), juce::String::fromUTF8 ("BLEND \xe2\x96\xbc"));
    // fresh dies with this test body, before the roll does, so the roll must stop pointing at it.
    roll.audioScan = &processor.audioScan;
}

TEST_F (ScanPanelInputTest, TheFftMenuAnalysesAgainOnlyForAChangedChoice)
{
    click (layout().pill);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (itemsOf (menus[0].menu), (std::vector<juce::String> { "5 512 *", "1 1024", "2 2048", "3 4096", "4 8192", "-",
                                                                    "6 BLEND (multi-res 1k-8k)" }));
    const int reimports = scan().getReimportRequests();

    struct Case { int item; int resolution, blend; bool analyses; };
    // Items 1 to 6 store their id less one as the size, so 2 gives 1 and 6 gives 5. Items 7 and up
    // choose the blend mode, counted from 0, so 9 gives 2.
    const Case cases[] {
        { 5, 4, 0, false },   // the size in use
        { 0, 4, 0, false },   // dismissed
        { 2, 1, 0, true },
        { 6, 5, 0, true },
        { 7, 5, 0, false },   // the blend mode in use
        { 9, 5, 2, true },
        { 10, 5, 2, false },  // not an item
    };

    int expected = reimports;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        // The callback of the first menu is used for every case. It judges an answer by the scan's
        // present state, not by what that menu listed: 9 is accepted although the menu had no
        // blend modes.
        menus[0].answer (c.item);
        // A running total that ends 3 higher, for items 2, 6 and 9.
        expected += c.analyses ? 1 : 0;
        EXPECT_EQ (scan().detail, c.resolution);
        EXPECT_EQ (scan().blendMode, c.blend);
        EXPECT_EQ (scan().getReimportRequests(), expected);
    }

    click (layout().pill);
    // The ticks have moved to the new choices, and the blend modes are listed now that BLEND is
    // the size in use.
    EXPECT_EQ (itemsOf (menus[1].menu), (std::vector<juce::String> { "5 512", "1 1024", "2 2048", "3 4096", "4 8192", "-",
                                                                    "6 BLEND (multi-res 1k-8k) *", "[Blend mode]",
                                                                    "7 Sharp - resolutions must agree",
                                                                    "8 Bright - union of all",
                                                                    "9 Bands - bass long, treble short *" }));
}

TEST_F (ScanPanelInputTest, MenuAnswersAfterTheRollIsGoneDoNothing)
{
    // Declared before the roll and kept outside it, so the callbacks survive its destruction.
    std::vector<ShownMenu> shown;
    auto gone = std::make_unique<PianoRollEditor> (processor.noteStore, clocks);
    gone->audioScan = &processor.audioScan;
    gone->menuPresenter = [&shown] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer) {
        shown.push_back ({ std::move (menu), std::move (answer) });
    };

    RollScanMenus::showFftMenu (*gone, {});
    RollScanMenus::showPanelMenu (*gone, {});
    ASSERT_EQ (shown.size(), 2u);
    gone.reset();

    const int reimports = scan().getReimportRequests();
    // With a living roll, item 2 would choose 1024 in the first menu and switch the lock in the
    // second. Here the callbacks must notice that their roll is gone before they touch it.
    shown[0].answer (2);
    shown[1].answer (2);
    EXPECT_EQ (scan().detail, 4);
    EXPECT_EQ (scan().getReimportRequests(), reimports);
}

TEST_F (ScanPanelInputTest, TheOffsetBoxReadsTextThatIsNoNumberAsZero)
{
    Settings::get().scanPanelSections = 1 << ScanPanelLayout::align;
    // A value other than zero, so that the reset to zero can be seen; the prompt shows it with two
    // decimals.
    scan().offsetBeats = 1.5;
    click (layout().offsetBox);
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].title, "Set Audio Offset");
    EXPECT_EQ (prompts[0].initialText, "1.50");

    const int reimports = scan().getReimportRequests();
    // The true stands for an accepted prompt. Unreadable text is not refused: it replaces 1.5 with
    // 0 and costs one new analysis.
    promptAnswers[0] (true, "abc");
    EXPECT_EQ (scan().offsetBeats.load(), 0.0);
    EXPECT_EQ (scan().getReimportRequests(), reimports + 1);
}

TEST_F (ScanPanelInputTest, TheBpmFieldTakesATempoAboveZeroElseFollowsTheProject)
{
    Settings::get().scanPanelSections = 1 << ScanPanelLayout::align;
    struct Case { const char* text; double bpm; };
    // -1 is the stored value for following the project, and the three texts without a tempo above
    // zero all give it.
    const Case cases[] { { "140", 140.0 }, { "", -1.0 }, { ".", -1.0 }, { "0", -1.0 }, { "96.5", 96.5 } };

    for (const auto& c : cases)
    {
        click (layout().bpmBox);
        // The press creates the field and the commit destroys it, so the pointer is fetched in
        // every round and must not be kept.
        auto* field = roll.floatingPanels.scan.bpmField.get();
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getParentComponent(), &roll);
        field->setText (c.text);
        ScanPanelInput::commitAudioBpmField (roll);
        EXPECT_EQ (scan().audioBpm.load(), c.bpm) << c.text;
        EXPECT_TRUE (roll.floatingPanels.scan.bpmField == nullptr);
    }

    // It opens holding the tempo there is; Esc keeps it and analyses nothing again.
    click (layout().bpmBox);
    // 96.5 was left by the last case above.
    EXPECT_EQ (roll.floatingPanels.scan.bpmField->getText(), "96.5");
    const int reimports = scan().getReimportRequests();
    roll.floatingPanels.scan.bpmField->setText ("150");
    // False drops the typed 150, as Esc does.
    roll.commitAudioBpmField (false);
    EXPECT_EQ (scan().audioBpm.load(), 96.5);
    EXPECT_EQ (scan().getReimportRequests(), reimports);
    EXPECT_TRUE (roll.floatingPanels.scan.bpmField == nullptr);
    roll.commitAudioBpmField (true);
    EXPECT_EQ (scan().getReimportRequests(), reimports) << "a second call after the field is gone does nothing";
}

TEST_F (ScanPanelInputTest, SectionHeadersFlipTheirBitsAndShowOrFoldTheirControls)
{
    auto& settings = Settings::get();
    EXPECT_FALSE (layout().sliders[ScanPanelLayout::thresholdSlider].isEmpty()) << "SPECTROGRAM is open at 1";
    EXPECT_TRUE (layout().sliders[ScanPanelLayout::blurSlider].isEmpty());
    EXPECT_TRUE (layout().traceSwitch.isEmpty());

    // Follows the bits through the loop: from 1, flipping bits 0 to 4 gives 0, 2, 6, 0xE and 0x1E.
    int expected = 1;
    for (int section = 0; section < ScanPanelLayout::kSections; ++section)
    {
        // The layout is asked for each header, since the section just opened or folded shifts the
        // headers below it.
        click (layout().headers[(size_t) section]);
        expected ^= 1 << section;
        EXPECT_EQ (settings.scanPanelSections, expected) << section;
    }

    EXPECT_EQ (expected, 0x1E);
    EXPECT_TRUE (layout().sliders[ScanPanelLayout::thresholdSlider].isEmpty());
    EXPECT_FALSE (layout().sliders[ScanPanelLayout::blurSlider].isEmpty());
    EXPECT_FALSE (layout().traceSwitch.isEmpty());
    // The expected height comes from the same bits, so the card has grown by the sections now open
    // and shrunk by the one folded.
    EXPECT_FLOAT_EQ (layout().card.getHeight(), ScanPanelLayout::expandedHeight (0x1E, 1.0f));

    // The overlay and trace switches flip; the overlay is a preference.
    openAllSections();
    click (layout().overlaySwitch);
    EXPECT_TRUE (settings.isScanOverlayOnTop());
    click (layout().traceSwitch);
    EXPECT_TRUE (roll.floatingPanels.scan.traceEnabled);
    EXPECT_EQ (ScanPanelInput::sectionSummary (roll, ScanPanelLayout::trace), "on");
}

//==================================================================================================
TEST_F (ScanPanelInputTest, ASecondExtractPressCancelsAndACancelledRunAddsNothing)
{
    // Not released yet, so the worker is certain to be busy when the second press comes.
    auto& scanner = useHeldJob();
    click (layout().extractButton);
    ASSERT_TRUE (roll.scanExtractJob->isRunning());
    EXPECT_TRUE (roll.isTickRunning());

    click (layout().extractButton);
    EXPECT_TRUE (roll.scanExtractJob->isCancelRequested());

    // The held analysis wakes only now, sees the cancel and returns no notes.
    scanner.release();
    // Joining first makes sure that anything the worker posts is in the queue before runAll()
    // empties it.
    roll.scanExtractJob->join();
    posted.runAll();
    EXPECT_EQ (scanner.runs, 1) << "the second press started nothing";
    EXPECT_TRUE (notes().empty());
    EXPECT_FALSE (store().canUndo());
    // A cancelled run shows no banner, not even one that counts zero notes.
    EXPECT_TRUE (roll.notices.bannerLine1.isEmpty());
}

TEST_F (ScanPanelInputTest, FiveExtractedNotesAreOneUndoStepAllSelectedWithTheBanner)
{
    // A selected note from before makes it visible that the extraction replaces the selection and
    // that undo leaves older notes alone.
    const int before = addNote (40, 8.0, 1.0);
    roll.selection.selectedNoteIds = { before };
    // Without this, adding the note would still be on the undo history and the last check could
    // not tell one step from two.
    store().clearUndoHistory();

    auto& scanner = useHeldJob();
    scanner.release();
    click (layout().extractButton);
    roll.scanExtractJob->join();
    // The worker has ended, yet the store still holds the one old note: the worker itself does not
    // touch it.
    EXPECT_TRUE (notes().size() == 1u) << "nothing lands before the message thread runs the result";
    posted.runAll();

    // The old note and the five extracted ones.
    ASSERT_EQ (notes().size(), 6u);
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 5u);
    EXPECT_EQ (roll.selection.selectedNoteIds.count (before), 0u);
    EXPECT_EQ (roll.notices.bannerLine1, "5 notes extracted");
    EXPECT_EQ (roll.notices.bannerLine2, "Cleaned like a voice take - undo to revert");
    // Covers the old note as well as the new ones.
    for (const auto& note : notes())
        EXPECT_FALSE (note.pressurePoints.empty()) << note.id;

    store().undo();
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (ScanPanelInputTest, ExtractWithoutFramesStartsNothingAndAResultAfterTheRollIsGoneIsDropped)
{
    // No frames: nothing starts.
    AudioScan audioOnly;
    // Samples without analysed columns still bring up the card, so the Extract button can be
    // pressed, but there is nothing to extract from.
    audioOnly.setSamples (std::vector<float> (64, 0.0f), 44100.0);
    roll.audioScan = &audioOnly;
    auto& scanner = useHeldJob();
    scanner.release();
    // The scanner is already released, so a run started by mistake would finish and show up in
    // runs without hanging the test.
    click (layout().extractButton);
    roll.scanExtractJob->join();
    EXPECT_EQ (scanner.runs, 0);
    roll.audioScan = &processor.audioScan;

    // The roll closes after its worker found notes but before they arrive: they are dropped.
    HeldScanner other;
    auto gone = std::make_unique<PianoRollEditor> (processor.noteStore, clocks);
    gone->setSize (846, 600);
    gone->audioScan = &processor.audioScan;
    gone->scanExtractJob = std::make_unique<AudioScanJob> (posted.poster(), other.scanner());
    const auto extract = ScanPanelInput::layoutFor (*gone).extractButton;
    // The click needs a visible button; with an empty rectangle the test would pass without having
    // extracted anything.
    ASSERT_FALSE (extract.isEmpty());
    RollMouseDriver (*gone, clocks).click (extract.getCentreX(), extract.getCentreY());
    ASSERT_TRUE (gone->scanExtractJob->isRunning());

    other.release();
    // The join before the reset makes sure that the result was posted while the roll still lived.
    // What is tested is the posted call's own check, not the cancelling of a worker.
    gone->scanExtractJob->join();
    gone.reset();
    ASSERT_FALSE (posted.calls.empty()) << "the worker found its notes";
    posted.runAll();
    EXPECT_TRUE (notes().empty());
}

//==================================================================================================
TEST_F (ScanPanelInputTest, TheImportChipAndClearScanStopARunningImport)
{
    // Set by hand, as no import is there to bring up the chip. The click at (310, 210) falls
    // inside it, since it spans 300 to 360 and 200 to 220.
    roll.notices.scanCancelRect = { 300.0f, 200.0f, 60.0f, 20.0f };
    clickAt ({ 310.0f, 210.0f });
    EXPECT_FALSE (scan().stopRequested.load()) << "no import runs";
    EXPECT_TRUE (notes().empty()) << "the chip still takes its press";

    // Only the flag is raised; no import runs, so the test sees just the request to stop.
    scan().importing = true;
    clickAt ({ 310.0f, 210.0f });
    EXPECT_TRUE (scan().stopRequested.load());

    // Lowered again so that the next check can only be met by the Clear Scan press.
    scan().stopRequested = false;
    scan().playbackEnabled = true;
    scan().setSamples (std::vector<float> (64, 0.0f), 44100.0);
    click (layout().clearButton);
    EXPECT_TRUE (scan().stopRequested.load());
    EXPECT_FALSE (scan().playbackEnabled.load());
    EXPECT_FALSE (ScanPanelInput::isShown (roll));
    EXPECT_TRUE (layout().isEmpty()) << "a cleared scan's card vanishes and takes no presses";
    // No import is really running to lower the flag at its end, so the test does it.
    scan().importing = false;
}

TEST_F (ScanPanelInputTest, HoverShowsTheHandOnlyOverClickableControlsOfAnUnlockedCard)
{
    openAllSections();
    const auto l = layout();
    struct Case { juce::Rectangle<float> over; bool hand; RollHoverTexts::Zone hint; };
    // Sliders and Extract answer presses but keep the ordinary cursor. The hint depends on the
    // control: octave and overlay have their own text, the others share the panel's.
    const Case cases[] {
        { l.pill, true, RollHoverTexts::Zone::scanPanel },
        { l.octavePlus, true, RollHoverTexts::Zone::scanOctave },
        { l.overlaySwitch, true, RollHoverTexts::Zone::scanOverlay },
        { l.headers[2], true, RollHoverTexts::Zone::scanPanel },
        { l.sliders[ScanPanelLayout::blurSlider], false, RollHoverTexts::Zone::scanPanel },
        { l.extractButton, false, RollHoverTexts::Zone::scanPanel },
    };

    for (const auto& c : cases)
    {
        mouse.move (c.over.getCentreX(), c.over.getCentreY());
        EXPECT_EQ (roll.getMouseCursor() == juce::MouseCursor::PointingHandCursor, c.hand);
        EXPECT_EQ (roll.hints.toolHoverHintText, RollHoverTexts::text (c.hint));
    }

    roll.floatingPanels.scan.scanPanelLocked = true;
    // Clears the text left by the last case.
    roll.hints.toolHoverHintText = {};
    // Asks the panel directly. False means that it did not take the hover, which leaves the
    // pointer to the roll beneath, although the pill would show the hand on an unlocked card.
    RollPress overPill;
    overPill.x = l.pill.getCentreX();
    overPill.y = l.pill.getCentreY();
    EXPECT_FALSE (ScanPanelInput::hover (roll, overPill));
}

//==================================================================================================
TEST_F (ScanPanelInputTest, TheCardIsPaintedWhereItsPressesAnswerAtBothScales)
{
    for (const int percent : { 100, 200 })
    {
        Settings::get().uiScale = percent;
        // The roll grows with the scale, 846 by 600 and then 1692 by 1200, so the card has the
        // same room in proportion.
        roll.setSize (846 * percent / 100, 600 * percent / 100);

        // A picture without the card serves as the reference. It is taken once for each scale,
        // because pictures of different sizes cannot be compared pixel by pixel.
        roll.audioScan = nullptr;
        const auto bare = saveComponentSnapshot (roll, "scan-panel-none-s" + juce::String (percent / 100));
        roll.audioScan = &processor.audioScan;

        for (const bool collapsed : { true, false })
        {
            roll.floatingPanels.scan.scanPanelCollapsed = collapsed;
            const auto l = layout();
            EXPECT_FLOAT_EQ (l.card.getWidth(), ScanPanelLayout::kWidth * (float) percent / 100.0f);

            const auto image = saveComponentSnapshot (roll, juce::String ("scan-panel-") + (collapsed ? "collapsed" : "open")
                                                                + "-s" + juce::String (percent / 100));
            // A pixel that differs from the reference was painted by the card.
            const auto changed = [&] (juce::Point<float> p) {
                return image.getPixelAt ((int) p.x, (int) p.y) != bare.getPixelAt ((int) p.x, (int) p.y);
            };

            // The title band is drawn; below it only an open card is.
            SCOPED_TRACE (juce::String (percent) + (collapsed ? " collapsed" : " open"));
            EXPECT_TRUE (changed (l.title.getTopLeft() + juce::Point<float> (3.0f, 15.0f)));
            // 40 below the title is inside an open card and past the end of a collapsed one, where
            // the bare roll must show through.
            EXPECT_EQ (changed ({ l.card.getX() + 4.0f, l.title.getBottom() + 40.0f }), ! collapsed);

            if (! collapsed)
            {
                // "Clear Scan" is red where it answers; the threshold slider's fill is drawn on its track.
                const auto clear = image.getPixelAt ((int) l.clearButton.getX() + 10, (int) l.clearButton.getCentreY());
                EXPECT_GT (clear.getRed(), clear.getGreen());
                // 2 pixels from the left end, where the fill begins, so a threshold above its
                // minimum covers this point.
                const auto fill = image.getPixelAt ((int) l.sliders[0].getX() + 2, (int) l.sliders[0].getCentreY());
                EXPECT_GT (fill.getGreen(), fill.getBlue()) << "the accent";
            }
        }
    }
}

TEST_F (ScanPanelInputTest, OnlyThePartOfTheCardInsideTheGridTakesPresses)
{
    // Every section open: the card is taller than the grid and runs under the panel below it.
    Settings::get().scanPanelSections = 0x1F;
    // The roll keeps the size the fixture gave it; openAllSections() would make it tall enough to
    // hide the case tested here.
    const auto l = layout();
    const auto grid = roll.getGridArea();
    ASSERT_GT (l.card.getBottom(), grid.getBottom());
    EXPECT_EQ (l.card.getY(), grid.getY());

    // The layout still gives the button a rectangle below the grid. A press there belongs to
    // whatever lies in that place; had the card taken it, the scan would be cleared and the card
    // gone.
    mouse.click (l.clearButton.getCentreX(), l.clearButton.getCentreY());
    EXPECT_TRUE (ScanPanelInput::isShown (roll)) << "the hidden Clear Scan is not pressed";
}

TEST_F (ScanPanelInputTest, WithoutAScanNothingIsTakenWhereTheCardWouldStand)
{
    // Taken while the scan is still attached, because the layout is empty afterwards and would
    // give no place to press.
    const auto card = layout().card;
    roll.audioScan = nullptr;
    EXPECT_TRUE (layout().isEmpty());

    clickAt ({ card.getX() + 20.0f, card.getCentreY() });
    EXPECT_EQ (notes().size(), 1u) << "the Pencil draws where the card would stand";
}
} // namespace nvtest
