/*
 * Runs two or three live processors in one process and works the panel through clicks on its
 * cards. Painting is what fills the card list and the hit areas, so tests paint again after a
 * change and before the next click, or skip that on purpose to press on an outdated card. Results
 * are read from the roll's own processor, which holds the links, from its note store and from the
 * panel state. The second instance is owned by the fixture and can be destroyed in the middle of a
 * test.
 */
#include "processor/InstanceRegistry.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/link/LinkPanelInput.h"
#include "support/ComponentSnapshot.h"
#include "support/DenseSketch.h"

#include <memory>

// The Link panel with a second instance beside the roll's: mirroring its notes and ending it,
// the refusal of a circular link, a card whose instance went away after the paint, the merge drag
// that drops copies of its notes, and the title drag.

namespace nvtest
{
class LinkPanelInputTest : public RollEditingFixture
{
public:
    // The other instance is a member, so it exists before this body runs and the first paint
    // already finds it. Its two notes are the ones that links and merges bring over.
    LinkPanelInputTest()
    {
        other->noteStore.createNote (72, 1.0, 1.0);
        other->noteStore.createNote (74, 2.0, 0.5);
        roll.panels.linkPanelOpen = true;
        paint ("link-panel");
    }

    void paint (const juce::String& name = "link-panel-again") { saveComponentSnapshot (roll, name); }

    // Meant for tests with a single other instance; with more, look the card up by its instance.
    // The reference points into the list that painting fills, so copy a rectangle that has to
    // outlast a repaint.
    const LinkPanelState::Card& card() const
    {
        const auto& cards = roll.floatingPanels.link.cards;
        EXPECT_EQ (cards.size(), 1u);
        return cards.front();
    }

    void clickCentre (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }

    std::unique_ptr<NorvalentoAudioProcessor> other = std::make_unique<NorvalentoAudioProcessor>();
};

TEST_F (LinkPanelInputTest, MidiMirrorsTheOtherInstanceAndASecondPressEndsIt)
{
    addNote (60, 0.0, 1.0);
    clickCentre (card().midiButton);
    EXPECT_EQ (processor.instanceLink.getNotesLinkSource(), other.get());
    EXPECT_EQ (notes().size(), 2u) << "the mirrored instance's notes are shown";

    // The link changes what the card shows, so it is painted again before its button is pressed a
    // second time.
    paint();
    clickCentre (card().midiButton);
    EXPECT_EQ (processor.instanceLink.getNotesLinkSource(), nullptr);
    ASSERT_EQ (notes().size(), 1u) << "the notes from before the link come back";
    EXPECT_EQ (notes()[0].noteNumber, 60);
}

TEST_F (LinkPanelInputTest, LinkingToAnInstanceThatMirrorsThisOneShowsWhoUsesIt)
{
    other->linkNotesFrom (&processor);
    ASSERT_EQ (other->instanceLink.getNotesLinkSource(), &processor);

    // This link would close a circle, each instance mirroring the other. It is refused: the source
    // stays null and a notice names the peer.
    clickCentre (card().midiButton);
    EXPECT_EQ (processor.instanceLink.getNotesLinkSource(), nullptr);
    EXPECT_EQ (roll.tick.linkNoticeText, InstanceRegistry::get().getInstanceName (other.get()) + " is already using your MIDI");
    EXPECT_FLOAT_EQ (roll.tick.linkNoticeAlpha, 1.0f);
    paint ("link-panel-refused");
}

TEST_F (LinkPanelInputTest, AnInstanceRemovedAfterThePaintIsNotTouched)
{
    // The areas are copied while the instance is alive. No paint follows the reset, so the list
    // still holds its card and the presses land on an entry whose instance is gone.
    const auto midi = card().midiButton, synth = card().synthButton, merge = card().mergeArea;
    other.reset();

    clickCentre (midi);
    EXPECT_EQ (processor.instanceLink.getNotesLinkSource(), nullptr);
    clickCentre (synth);
    EXPECT_FALSE (roll.panels.promptOverlayOpen);
    clickCentre (merge);
    EXPECT_FALSE (roll.linkPanel.mergeDrag);
    EXPECT_TRUE (roll.panels.linkPanelOpen);
}

TEST_F (LinkPanelInputTest, TheSynthPromptConfirmsNothingForAnInstanceThatWentAway)
{
    int asked = 0;
    // Counts the calls to show that confirming gets as far as this callback, even though no link
    // can be made any more.
    roll.callbacks.onBeforeSynthLinkChange = [&asked] { ++asked; };
    clickCentre (card().synthButton);
    ASSERT_TRUE (roll.panels.promptOverlayOpen);
    paint ("link-synth-card");

    other.reset();
    clickCentre (roll.swapPrompt.swapConfirmRect);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (processor.instanceLink.getSynthLinkSource(), nullptr);
    EXPECT_FALSE (roll.panels.promptOverlayOpen);
}

TEST_F (LinkPanelInputTest, AMergeAddsCopiesOnlyWhenDroppedOnTheGrid)
{
    const int own = addNote (60, 0.0, 1.0);
    const auto merge = card().mergeArea;

    // Dropped outside the grid (on the top strip): nothing is added and the copies are gone.
    mouse.press (merge.getCentreX(), merge.getCentreY());
    EXPECT_TRUE (roll.linkPanel.mergeDrag);
    // The panel closes as soon as the drag begins, which clears the grid as a place to drop.
    EXPECT_FALSE (roll.panels.linkPanelOpen);
    mouse.drag (300.0f, 10.0f);
    mouse.release (300.0f, 10.0f);
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_TRUE (roll.floatingPanels.link.mergeNotes.empty());

    // On the grid: copies with new ids, in one undo step.
    roll.panels.linkPanelOpen = true;
    paint();
    // The area from before still fits, because the reopened panel has not been moved.
    mouse.press (merge.getCentreX(), merge.getCentreY());
    mouse.drag (xAt (3.0), yAt (64));
    paint ("link-merge-drag");
    mouse.release (xAt (3.0), yAt (64));

    const auto merged = notes();
    ASSERT_EQ (merged.size(), 3u);
    EXPECT_EQ (merged[1].noteNumber, 72);
    // The drop point at beat 3 and pitch 64 only decides whether the merge happens; the copies are
    // not shifted to it, and the first stays on beat 1 and pitch 72.
    EXPECT_DOUBLE_EQ (merged[1].startBeat, 1.0) << "the copies keep their beats";
    EXPECT_EQ (merged[2].noteNumber, 74);
    EXPECT_NE (merged[1].id, own);
    EXPECT_NE (merged[1].id, merged[2].id);
    EXPECT_FALSE (merged[2].pressurePoints.empty());
    EXPECT_EQ (other->noteStore.copyNotes().size(), 2u) << "the source keeps its notes";

    // Both copies go in this one step, and the roll's own note keeps its id.
    store().undo();
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes()[0].id, own);
}

TEST_F (LinkPanelInputTest, TheTitleStripMovesThePanelAndOnlyTheCloseMarkClosesIt)
{
    const auto panel = roll.linkPanel.linkPanelRect;
    mouse.press (panel.getX() + 40.0f, panel.getY() + 12.0f);
    // The pointer goes from 40 to -160 across and from 12 to 112 down, which is the shift of -200
    // and 100 expected after the repaint.
    mouse.drag (panel.getX() - 160.0f, panel.getY() + 112.0f);
    mouse.release (panel.getX() - 160.0f, panel.getY() + 112.0f);
    paint();
    EXPECT_EQ (roll.linkPanel.linkPanelRect.getPosition(), panel.getPosition() + juce::Point<float> (-200.0f, 100.0f));

    // An empty part of the panel keeps it open and adds no note under it.
    const auto moved = roll.linkPanel.linkPanelRect;
    // This point is below the title strip and on no control. The empty note list shows that the
    // click did not fall through to the grid.
    mouse.click (moved.getX() + 150.0f, moved.getY() + 60.0f);
    EXPECT_TRUE (roll.panels.linkPanelOpen);
    EXPECT_TRUE (notes().empty());

    clickCentre (roll.linkPanel.linkPanelCloseRect);
    EXPECT_FALSE (roll.panels.linkPanelOpen);
}

TEST_F (LinkPanelInputTest, AnInstanceStartsHiddenUntilItsRowIsClicked)
{
    const auto hidden = [this] (NorvalentoAudioProcessor* p) { return roll.floatingPanels.link.linkHiddenInstances.count (p) != 0; };
    EXPECT_TRUE (hidden (other.get())) << "an instance this roll had not seen";
    clickCentre (card().toggleArea);
    EXPECT_FALSE (hidden (other.get()));

    // A third instance opened now is hidden here, and in the second instance's roll too.
    PianoRollEditor otherRoll (other->noteStore, clocks);
    // A roll built by hand has no processor until it is given one. It refreshes once before the
    // third instance exists, so that the third is new to it at the next refresh.
    otherRoll.processor = other.get();
    otherRoll.refreshLinkInstances();
    auto third = std::make_unique<NorvalentoAudioProcessor>();
    paint();
    EXPECT_TRUE (hidden (third.get()));
    EXPECT_FALSE (hidden (other.get())) << "the one shown stays shown";
    otherRoll.refreshLinkInstances();
    EXPECT_EQ (otherRoll.floatingPanels.link.linkHiddenInstances.count (third.get()), 1u);

    // Each row is 60 px; without others the panel is 136 high.
    EXPECT_EQ (roll.linkPanel.linkPanelRect.getHeight(), 96.0f + 2.0f * 60.0f);
    // Two rows made the panel 96 + 2 * 60 = 216 px high. With no rows it does not shrink to 96 but
    // keeps 136.
    third.reset();
    other.reset();
    paint();
    EXPECT_EQ (roll.linkPanel.linkPanelRect.getHeight(), 136.0f);
}

TEST_F (LinkPanelInputTest, TheGhostsAreTheShownInstancesAndTheOriginalLayer)
{
    // The roll as drawn with the panel closed, at a point of the grid.
    const auto pixelAt = [this] (double beat, int pitch, const juce::String& name) {
        // An open panel could cover the sampled point. It is opened and painted again afterwards
        // so that the caller's next click finds current areas, while the pixel comes from the
        // image taken in between.
        roll.panels.linkPanelOpen = false;
        const auto image = saveComponentSnapshot (roll, name);
        roll.panels.linkPanelOpen = true;
        paint();
        return image.getPixelAt ((int) xAt (beat), (int) yAt (pitch));
    };

    other->noteStore.createNote (64, 2.0, 1.0);
    // A bent note is a ghost too, drawn along its curve.
    other->noteStore.setPitchPoints (other->noteStore.createNote (67, 1.5, 1.0), denseCurve (16, 1.0));
    paint();
    // Beat 2.5 is the middle of the note on 64, which runs from 2 to 3. The pixel taken while the
    // instance is hidden is the reference for the one after.
    const auto before = pixelAt (2.5, 64, "link-ghosts-hidden");
    clickCentre (card().toggleArea);
    EXPECT_NE (pixelAt (2.5, 64, "link-ghosts"), before) << "the shown instance's note is drawn as a ghost";

    // Following the other instance: this instance's own notes become the "Original" layer, which
    // its own eye hides without touching the notes it follows.
    addNote (62, 0.0, 1.0);
    paint();
    clickCentre (card().midiButton);
    ASSERT_EQ (processor.instanceLink.getNotesLinkSource(), other.get());
    paint();
    // An empty rectangle would send the click below to a place with no toggle.
    ASSERT_FALSE (roll.linkPanel.linkSelfToggleRect.isEmpty());
    const auto withOriginal = pixelAt (0.5, 62, "link-original");
    clickCentre (roll.linkPanel.linkSelfToggleRect);
    EXPECT_NE (pixelAt (0.5, 62, "link-original-hidden"), withOriginal) << "the Original layer is gone";
    EXPECT_EQ (processor.instanceLink.getNotesLinkSource(), other.get());
    // The four are the other instance's 72, 74, 64 and 67; this roll's own 62 is not among them.
    EXPECT_EQ (notes().size(), 4u) << "the followed notes stay";
}

TEST_F (LinkPanelInputTest, TheRefusalNoticeGoesAfterFortyTicks)
{
    other->linkNotesFrom (&processor);
    clickCentre (card().midiButton);
    paint ("link-panel-notice");

    // The timer is called by hand, so real time plays no part. The loop stops one tick short to
    // pin the exact tick on which the notice goes.
    for (int i = 0; i < 39; ++i)
        roll.timerCallback();

    EXPECT_FALSE (roll.tick.linkNoticeText.isEmpty());
    roll.timerCallback();
    EXPECT_TRUE (roll.tick.linkNoticeText.isEmpty());
}

TEST_F (LinkPanelInputTest, AMergeTakesOnlyTheDraggedInstancesNotesWhateverItsName)
{
    // Two instances named alike (duplicated tracks): only the dragged one's notes come over.
    auto twin = std::make_unique<NorvalentoAudioProcessor>();
    twin->noteStore.createNote (40, 0.0, 1.0);
    InstanceRegistry::get().renameInstance (twin.get(), "Lead");
    InstanceRegistry::get().renameInstance (other.get(), "Lead");
    paint();

    const auto& cards = roll.floatingPanels.link.cards;
    // Searched by instance, since the names are equal and the order of the cards is not to be
    // relied on.
    const auto dragged = std::find_if (cards.begin(), cards.end(), [this] (const auto& c) { return c.instance == other.get(); });
    ASSERT_NE (dragged, cards.end());
    // Copied before the drag, because the repaint in the middle of it may refill the list that the
    // iterator points into.
    const auto merge = dragged->mergeArea;
    mouse.press (merge.getCentreX(), merge.getCentreY());
    mouse.drag (xAt (3.0), yAt (64));
    paint ("link-merge-card");
    mouse.release (xAt (3.0), yAt (64));

    std::vector<int> numbers;

    for (const auto& n : notes())
        numbers.push_back (n.noteNumber);

    // The twin's 40 is absent, so the notes were not picked by the shared name.
    EXPECT_EQ (numbers, (std::vector<int> { 72, 74 }));
}

TEST_F (LinkPanelInputTest, TheSynthConfirmationSwapsOrRestores)
{
    clickCentre (card().synthButton);
    ASSERT_TRUE (roll.panels.promptOverlayOpen);
    // No synth link exists yet, so the prompt offers the swap and not the restore. Opening it
    // changes nothing until it is confirmed.
    EXPECT_FALSE (roll.swapPrompt.swapRestoreMode);
    EXPECT_EQ (roll.swapPrompt.swapPeerName, InstanceRegistry::get().getInstanceName (other.get()));
    paint ("link-synth-swap");
    EXPECT_EQ (roll.swapPrompt.swapPromptRect.getHeight(), 240.0f);

    // A press inside the prompt on nothing keeps it; Cancel closes it.
    const auto box = roll.swapPrompt.swapPromptRect;
    mouse.click (box.getX() + 10.0f, box.getY() + 60.0f);
    EXPECT_TRUE (roll.panels.promptOverlayOpen);
    clickCentre (roll.swapPrompt.swapCancelRect);
    EXPECT_FALSE (roll.panels.promptOverlayOpen);
}
} // namespace nvtest
