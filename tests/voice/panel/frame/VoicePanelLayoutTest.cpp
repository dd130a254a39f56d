#include "voice/panel/frame/VoicePanelLayout.h"

#include <gtest/gtest.h>

// The voice panel's geometry without a window: the frame every tab shares, the seven pages and
// the height the window follows.

namespace juce
{
// Failures print rectangles as numbers.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os)
{
    *os << r.toString();
}
} // namespace juce

namespace voicelayout_test
{
using namespace voicelayout;

TEST (VoicePanelLayout, ScaledRoundsEachLengthHalvesAwayFromZero)
{
    struct Case
    {
        float scale;
        int length, expected;
    };

    for (const auto& c : std::initializer_list<Case> { { 1.0f, 12, 12 }, { 2.0f, 12, 24 }, { 0.75f, 2, 2 },
                                                        { 0.75f, 6, 5 }, { 1.25f, 2, 3 }, { 1.1f, 50, 55 },
                                                        { 1.5f, 5, 8 }, { 2.5f, 1, 3 } })
        EXPECT_EQ (scaled (c.scale, c.length), c.expected) << c.scale << " x " << c.length;

    // A sum of lengths is a sum of rounded lengths, not a rounded sum.
    EXPECT_EQ (scaled (1.25f, 2) + scaled (1.25f, 2), 6);
    EXPECT_EQ (scaled (1.25f, 4), 5);
}

TEST (VoicePanelLayout, CardBodyAndHeaderStripClampAtZero)
{
    EXPECT_EQ (cardBody ({ 10, 20, 100, 60 }, 1.0f), Rect (15, 41, 90, 35));
    EXPECT_EQ (cardBody ({ 0, 0, 6, 10 }, 1.0f), Rect (5, 21, 0, 0));
    EXPECT_EQ (cardHeaderStrip ({ 10, 20, 100, 60 }, 1.0f), Rect (15, 21, 90, 15));

    // At 200 % the body starts below the header the cards paint 34 high, not inside it.
    EXPECT_EQ (cardBody ({ 10, 20, 200, 220 }, 2.0f), Rect (20, 62, 180, 170));
    EXPECT_EQ (cardHeaderStrip ({ 10, 20, 200, 220 }, 2.0f), Rect (20, 22, 180, 30));
}

TEST (VoicePanelLayout, Frame)
{
    // SAVE in a panel 600 wide, at 100 % and 200 %.
    FrameInput in;
    in.width = 600;
    in.height = 900;
    EXPECT_EQ (layoutFrame (in).save, Rect (538, 13, 50, 20));
    in.scale = 2.0f;
    in.height = 1800;
    EXPECT_EQ (layoutFrame (in).save, Rect (476, 26, 100, 40));

    // Card weights share the usable width, truncated; equal weights give thirds.
    in.scale = 1.0f;
    in.height = 900;
    in.width = 24 + 16 + 300;
    in.cardAudio = in.cardVowel = in.cardPitch = 1.0f;
    auto f = layoutFrame (in);
    EXPECT_EQ (f.audioCard.getWidth(), 100);
    EXPECT_EQ (f.vowelCard.getWidth(), 100);
    EXPECT_EQ (f.pitchCard.getWidth(), 100);
    EXPECT_EQ (f.cardDividers[0].getX(), f.audioCard.getRight());
    EXPECT_EQ (f.vowelCard.getX(), f.cardDividers[0].getRight());

    in.cardAudio = 6.0f;
    in.cardVowel = in.cardPitch = 0.35f;
    f = layoutFrame (in);
    EXPECT_EQ (f.audioCard.getWidth(), (int) (6.0f / 6.7f * 300.0f));
    EXPECT_NEAR (f.audioCard.getWidth() / 300.0, 0.9, 0.01);

    // Seven tabs in a row of 700: 100 each, inset to 96; at 701 the last takes the extra pixel.
    in.cardAudio = in.cardVowel = in.cardPitch = 1.0f;
    in.width = 724;
    in.tab = kRoutes;
    f = layoutFrame (in);

    for (int i = 0; i < kNumTabs; ++i)
    {
        EXPECT_EQ (f.tabs[(size_t) i].getX(), 12 + i * 100 + 2);
        EXPECT_EQ (f.tabs[(size_t) i].getWidth(), 96);
        // The selected tab reaches into the page: scaled(4) + 3 taller.
        EXPECT_EQ (f.tabs[(size_t) i].getHeight(), i == kRoutes ? 26 + 7 : 26);
    }

    in.width = 725;
    f = layoutFrame (in);
    EXPECT_EQ (f.tabs[5].getWidth(), 96);
    EXPECT_EQ (f.tabs[6].getWidth(), 97);

    in.scale = 2.0f;
    f = layoutFrame (in);
    EXPECT_EQ (f.tabs[kRoutes].getHeight(), 52 + 8 + 3);
}

TEST (VoicePanelLayout, FrameInputRowFollowsTheSource)
{
    FrameInput in;
    in.width = 480;
    in.height = 850;

    in.inputRow = InputRow::plugin;
    auto f = layoutFrame (in);
    EXPECT_EQ (f.busCombo, Rect (12, 65, 96, 18));
    EXPECT_EQ (f.busStatusArea, Rect (116, 64, 480 - 24 - 104, 20));
    EXPECT_TRUE (f.deviceButton.isEmpty());
    EXPECT_TRUE (f.fileStrip.isEmpty());

    in.inputRow = InputRow::standalone;
    f = layoutFrame (in);
    EXPECT_EQ (f.deviceButton, Rect (12, 64, 456, 20));
    EXPECT_TRUE (f.busCombo.isEmpty());
    EXPECT_TRUE (f.busStatusArea.isEmpty());

    // A file: play, through, the strip, PRINT and the file name, left to right without overlap.
    in.inputRow = InputRow::file;
    in.printTextWidth = 90;
    f = layoutFrame (in);
    EXPECT_EQ (f.playButton, Rect (12, 64, 26, 20));
    EXPECT_EQ (f.throughButton, Rect (42, 64, 26, 20));
    EXPECT_EQ (f.fileName, Rect (468 - 112, 64, 112, 20));
    EXPECT_EQ (f.printButton, Rect (468 - 112 - 5 - 110, 64, 110, 20));
    EXPECT_EQ (f.fileStrip, Rect (74, 67, f.printButton.getX() - 5 - 74, 14));
    EXPECT_TRUE (f.busCombo.isEmpty() && f.deviceButton.isEmpty());

    // The source row's painted switch and pills.
    EXPECT_EQ (f.recordPill, Rect (468 - 74, 38, 74, 22));
    EXPECT_EQ (f.monitorPill, Rect (468 - 74 - 6 - 92, 38, 92, 22));
    EXPECT_EQ (f.sourceSwitch, Rect (12, 38, 64, 22));
}

TEST (VoicePanelLayout, FrameBottomStripByTab)
{
    FrameInput in;
    in.width = 480;
    in.height = 850;

    struct Case
    {
        int tab, strip;
        bool takeRow;
    };

    for (const auto& c : std::initializer_list<Case> { { kCal, 16, false }, { kInput, 16 + 24, true },
                                                        { kTrack, 16, false }, { kTune, 0, false },
                                                        { kRoutes, 0, false }, { kTrig, 16, false },
                                                        { kOut, 0, false } })
    {
        in.tab = c.tab;
        const auto f = layoutFrame (in);
        EXPECT_EQ (f.bottomStripHeight, c.strip) << c.tab;
        EXPECT_EQ (! f.takeRow.isEmpty(), c.takeRow) << c.tab;
        EXPECT_EQ (f.content.getBottom(), f.pageArea.getBottom() - 8 - c.strip - 6) << c.tab;
        EXPECT_EQ (f.content.getX(), f.pageArea.getX() + 10);
    }

    in.tab = kInput;
    const auto f = layoutFrame (in);
    EXPECT_EQ (f.trashButton.getWidth(), 62);
    EXPECT_EQ (f.takeRow.getRight(), f.trashButton.getX() - 4);
    EXPECT_EQ (f.delayLabel.getHeight(), 16);
}

TEST (VoicePanelLayout, RoutesListScrollsBySixRows)
{
    const Rect content (0, 0, 440, 600);

    struct Case
    {
        int rows, listHeight, maxScroll;
        bool addShown;
    };

    for (const auto& c : std::initializer_list<Case> { { 1, 26, 0, true }, { 6, 156, 0, true },
                                                        { 7, 156, 26, true }, { 11, 156, 130, false } })
    {
        RoutesInput in;

        for (int i = 0; i < c.rows; ++i)
            in.slots.push_back (i);

        const auto p = layoutRoutes (content, in);
        EXPECT_EQ (p.routeListArea.getHeight(), c.listHeight) << c.rows;
        EXPECT_EQ (p.routeListMaxScroll, c.maxScroll) << c.rows;
        EXPECT_EQ (p.addRouteShown, c.addShown) << c.rows;
        EXPECT_EQ (p.contentHeight, 40 + 126 + std::min (c.rows, 6) * 26 + 16 + 3) << c.rows;
    }

    // Scrolled by one and a half rows: the offset drops to whole rows; row 0 is out of view.
    RoutesInput in;
    in.slots = { 0, 1, 2, 3, 4, 5, 6, 7 };
    in.scroll = 39;
    auto p = layoutRoutes (content, in);
    EXPECT_EQ (p.routeListScroll, 26);
    EXPECT_FALSE (p.rowInView[0]);
    EXPECT_TRUE (p.enableToggles[0].isEmpty());
    EXPECT_TRUE (p.rowInView[1] && p.rowInView[6]);
    EXPECT_FALSE (p.rowInView[7]);
    EXPECT_EQ (p.routeRowAreas[1].getY(), p.routeListArea.getY());

    // A row's parts, left to right inside the row inset by 4.
    const auto row = p.routeRowAreas[1];
    EXPECT_EQ (p.routeMenuBoxes[1].getRight(), row.getRight() - 4);
    EXPECT_EQ (p.enableToggles[1].getX(), row.getX() + 4 + 3);
    EXPECT_EQ (p.sourceCombos[1].getX(), p.enableToggles[1].getRight());
    EXPECT_EQ (p.targetCombos[1].getWidth(), 126);
    EXPECT_EQ (p.routeBarAreas[1].getRight(), p.routeMenuBoxes[1].getX() - 4);

    // LOCK shows for JAW and TONGUE only; the selected route names the knob column.
    in.selectedRoute = 2;
    p = layoutRoutes (content, in);
    EXPECT_FALSE (p.lock.isEmpty());
    ASSERT_EQ (p.sectionHeads.size(), 1u);
    EXPECT_EQ (p.sectionHeads[0].text, juce::String ("JAW"));
    in.selectedRoute = 0;
    EXPECT_TRUE (layoutRoutes (content, in).lock.isEmpty());

    // No rows: the message area and the add button only.
    p = layoutRoutes (content, {});
    EXPECT_EQ (p.noRoutesArea.getHeight(), 44);
    EXPECT_TRUE (p.pads[0].isEmpty());
    EXPECT_EQ (p.contentHeight, 8 + 44 + 3 + 40);
}

TEST (VoicePanelLayout, TriggerSlotsAndRows)
{
    const Rect content (0, 0, 440, 800);

    struct Case
    {
        int pads;
        bool reject;
        int slots, rows;
    };

    for (const auto& c : std::initializer_list<Case> { { 0, false, 2, 1 }, { 2, false, 4, 1 }, { 3, false, 5, 2 },
                                                        { 7, true, 8, 2 }, { 8, false, 8, 2 }, { 8, true, 8, 2 } })
    {
        TrigInput in;
        in.active = true;
        in.pads = c.pads;
        in.anyReject = c.reject;
        const auto p = layoutTrig (content, in);
        EXPECT_EQ (p.slots, c.slots) << c.pads;
        EXPECT_EQ (p.gridRows, c.rows) << c.pads;
        EXPECT_EQ (p.triggerTiles[4].isEmpty(), c.rows == 1) << c.pads;
        EXPECT_EQ (p.contentHeight, 30 + 26 + 26 + 110 + 18 + 10 + 8 + 30 + 8 + (c.rows - 1) * 6 + c.rows * 52 + 12 + 22 + 8);
    }

    TrigInput in;
    in.active = true;
    auto p = layoutTrig (content, in);
    EXPECT_EQ (p.triggerTiles[0].getWidth(), (440 - 18) / 4);
    EXPECT_EQ (p.triggerTiles[1].getX(), p.triggerTiles[0].getWidth() + 6);
    EXPECT_EQ (p.guard.getHeight(), 50);
    EXPECT_EQ (p.typeCombo.getHeight(), 22);

    in.active = false;
    p = layoutTrig (content, in);
    EXPECT_EQ (p.triggersOffArea.getHeight(), 84);
    EXPECT_TRUE (p.triggerGridArea.isEmpty() && p.nameEditor.isEmpty());
    EXPECT_EQ (p.contentHeight, 22 + 8 + 84 + 12);
}

TEST (VoicePanelLayout, InputAdviceRow)
{
    const Rect content (0, 0, 440, 500);
    InputInput in;
    auto p = layoutInput (content, in);
    EXPECT_TRUE (p.adviceLabel.isEmpty() && p.fixButton.isEmpty() && p.autoGain.isEmpty());

    in.advice = true;
    p = layoutInput (content, in);
    EXPECT_EQ (p.adviceLabel, Rect (0, 0, 440, 22));
    EXPECT_TRUE (p.fixButton.isEmpty());

    in.fix = true;
    p = layoutInput (content, in);
    EXPECT_EQ (p.fixButton, Rect (390, 0, 50, 22));
    EXPECT_EQ (p.adviceLabel, Rect (0, 0, 384, 22));

    // Three sections in the right column; the pad is a square on the left with its combo below.
    in = {};
    p = layoutInput (content, in);
    ASSERT_EQ (p.sectionHeads.size(), 3u);
    EXPECT_EQ (p.gain.getRight() + 4, p.lowCut.getX());
    EXPECT_EQ (p.highCut.getRight(), 440);
    EXPECT_EQ (p.curvePad.getWidth(), p.curvePad.getHeight());
    EXPECT_EQ (p.curvePad.getWidth(), 440 - 188 - 12);
    EXPECT_EQ (p.curveCombo.getY(), p.curvePad.getBottom() + 6);
    // QUIET and FULL centred; the link between NOTE ON and NOTE OFF; the anchor under QUIET.
    EXPECT_EQ (p.quiet.getX() - 252, 440 - p.full.getRight());
    EXPECT_EQ (p.gateLink.getCentreX(), p.noteOn.getRight() + 2);
    EXPECT_EQ (p.anchorQuiet.getCentreX(), p.quiet.getCentreX());
    EXPECT_GT (p.anchorQuiet.getY(), p.quiet.getBottom() - 1);
}

TEST (VoicePanelLayout, TuneBandOverhangsNarrowPagesEqually)
{
    TuneInput in;
    auto p = layoutTune ({ 0, 0, 300, 500 }, in);
    const int band = 7 * 52 + 20 + 5 * 6;
    EXPECT_EQ (p.smooth.getX(), -(band - 300) / 2);
    EXPECT_EQ (p.high.getRight(), p.smooth.getX() + band);
    EXPECT_EQ (0 - p.smooth.getX(), p.high.getRight() - 300);
    EXPECT_EQ (p.low.getX(), p.humanize.getRight() + 20);

    p = layoutTune ({ 0, 0, 500, 500 }, in);
    EXPECT_EQ (p.smooth.getX(), (500 - band) / 2);
    EXPECT_EQ (p.sectionHeads[1].area.getX(), p.low.getX());
}

TEST (VoicePanelLayout, CalStartButtonAndRows)
{
    const Rect content (0, 0, 440, 700);
    CalInput in;

    // All steps done and no run: no START and no room for it.
    in.finishedSteps = 3;
    auto p = layoutCal (content, in);
    EXPECT_TRUE (p.startButton.isEmpty());
    EXPECT_EQ (p.stepCards[0].getY(), 2);

    in.finishedSteps = 1;
    p = layoutCal (content, in);
    EXPECT_EQ (p.startButton, Rect (105, 0, 230, 28));
    EXPECT_EQ (p.stepCards[0].getY(), 28 + 8 + 2);

    // Running on PITCH, second take: its row is the tall one with the record button and readout.
    in.running = true;
    in.currentStep = 1;
    in.currentTake = { 0, 1, 0 };
    in.redoShown = true;
    p = layoutCal (content, in);
    EXPECT_EQ (p.startButton, Rect (370, 0, 70, 24));
    EXPECT_EQ (p.takeRows[3].getHeight(), 26);
    EXPECT_EQ (p.takeRows[4].getHeight(), 100);
    EXPECT_TRUE (p.recordButtons[3].isEmpty());
    EXPECT_EQ (p.recordButtons[4].getWidth(), 30);
    EXPECT_EQ (p.redoButtons[4].getWidth(), 58);
    EXPECT_TRUE (p.resetAll.isEmpty());
    EXPECT_EQ (p.stepCards[1].getHeight(), 18 + 6 + 26 + 4 + 100 + 14);
    EXPECT_EQ (p.stepCards[0].getHeight(), 30);

    // The profile bar with DEL after RESET; the measuring row under it.
    EXPECT_EQ (p.del.getX(), p.reset.getRight() + 4);
    EXPECT_EQ (p.calibrate.getY(), p.profileCombo.getBottom() + 8);
    EXPECT_EQ (p.roundTrip.getX(), p.calibrate.getRight() + 6);
}

TEST (VoicePanelLayout, ContentHeightsFollowTheirFormulas)
{
    const Rect content (0, 0, 440, 800);

    for (float s : { 1.0f, 1.25f, 2.0f })
    {
        auto sc = [s] (int l) { return scaled (s, l); };
        const auto wide = content * (int) std::ceil (s);

        InputInput input;
        input.scale = s;
        EXPECT_EQ (layoutInput (wide, input).contentHeight,
                   sc (40) + sc (10) + sc (8) + std::max (2 * sc (8) + sc (15) + 3 * (sc (11) + sc (50) + sc (3)), sc (6) + sc (252) + sc (22)));

        TrackInput track;
        track.scale = s;
        EXPECT_EQ (layoutTrack (wide, track).contentHeight,
                   sc (132) + sc (50) + 3 * sc (24) + sc (22) + sc (11) + sc (10) + 2 * sc (8) + sc (6) + sc (4));

        TuneInput tune;
        tune.scale = s;
        EXPECT_EQ (layoutTune (wide, tune).contentHeight, sc (240) + sc (50) + sc (24) + sc (11) + sc (8) + sc (8) + sc (3));

        OutInput out;
        out.scale = s;
        // OUT: four cards and three gaps, with the content's bottom inset and strip gap; the
        // plain-notes rows add 54.
        const int outCards = sc (26) + sc (26) + sc (4) + sc (6) + sc (15) + sc (24) + sc (20) + sc (20) + sc (4) + sc (4)
                             + sc (6) + sc (15) + sc (6) + sc (26) + sc (26) + sc (15) + sc (26) + sc (22) + sc (4)
                             + sc (6) + sc (15) + 3 * sc (6) + sc (8) + sc (6);
        EXPECT_EQ (layoutOut (wide, out).contentHeight, outCards);
        out.plain = true;
        EXPECT_EQ (layoutOut (wide, out).contentHeight, outCards + sc (26) + sc (22) + sc (4) + sc (2));

        CalInput cal;
        cal.scale = s;
        EXPECT_EQ (layoutCal (wide, cal).contentHeight,
                   sc (2) + sc (24) + sc (8) + sc (18) + 3 * sc (30) + 3 * sc (4) + sc (28) + sc (8) + sc (8) + sc (24));
        cal.deviceWarning = true;
        cal.running = true;
        cal.currentStep = 2;
        cal.vowelTemplates = true;
        const auto p = layoutCal (wide, cal);
        const int expanded = sc (18) + sc (6) + sc (14) + sc (4) + sc (52) + sc (6) + sc (100) + 2 * sc (7);
        EXPECT_EQ (p.stepCards[2].getHeight(), expanded);
        EXPECT_EQ (p.contentHeight, sc (15) + sc (5) + expanded + sc (2) + sc (24) + sc (8) + sc (18) + 2 * sc (30)
                                        + 3 * sc (4) + sc (24) + sc (8) + sc (8) + sc (24));
    }
}

TEST (VoicePanelLayout, OutPlainNotesAddTheTimingRow)
{
    OutInput in;
    auto p = layoutOut ({ 0, 0, 440, 600 }, in);
    EXPECT_EQ (p.contentHeight, 348);
    ASSERT_EQ (p.outCards.size(), 4u);
    EXPECT_EQ (p.outCards[0].text, juce::String ("NOTES"));
    EXPECT_TRUE (p.switchAtSlider.isEmpty() && p.timingCombo.isEmpty() && p.legato.isEmpty());
    EXPECT_EQ (p.capturePills[1].getX(), p.capturePills[0].getRight() + 4);

    in.plain = true;
    p = layoutOut ({ 0, 0, 440, 600 }, in);
    EXPECT_FALSE (p.legato.isEmpty());
    EXPECT_EQ (p.timingLabel.getRight(), p.timingCombo.getX());
    EXPECT_EQ (p.switchAtSlider.getRight(), p.timingLabel.getX() - 8);
    EXPECT_EQ (p.contentHeight, 402);
}

// The height the OUT page asks for holds its last card, plain or not, at every scale: the frame
// of a panel that height hands the page a content rectangle that places every row in full.
TEST (VoicePanelLayout, OutContentHeightHoldsTheLastRow)
{
    for (float s : { 1.0f, 1.1f, 1.5f, 2.0f })
    {
        for (bool plain : { false, true })
        {
            OutInput in;
            in.scale = s;
            in.plain = plain;
            const int height = layoutOut ({ 10, 50, 440, 2000 }, in).contentHeight;

            FrameInput frameIn;
            frameIn.scale = s;
            frameIn.tab = kOut;
            frameIn.width = scaled (s, 480);
            frameIn.height = 2000;
            const int pageTop = layoutFrame (frameIn).pageArea.getY();
            frameIn.height = neededHeight (s, pageTop, height, 0, 0);
            const auto content = layoutFrame (frameIn).content;

            const auto p = layoutOut (content, in);
            ASSERT_EQ (p.outCards.size(), 4u);
            EXPECT_EQ (p.outCards.back().area.getBottom(), content.getBottom()) << s << " " << plain;
            EXPECT_EQ (p.fourteenBit.getHeight(), scaled (s, 22)) << s << " " << plain;
            EXPECT_EQ (p.polish.getHeight(), scaled (s, 20)) << s << " " << plain;
        }
    }
}

TEST (VoicePanelLayout, HeightFollowsTabsAndKeepsTheUsersSize)
{
    HeightState st;

    // A first pass chooses the height; a shorter tab shrinks, a taller one grows.
    auto r = chooseHeight (st, kCal, 800, 480, 850, 1.0f, false);
    EXPECT_EQ (r.kind, HeightRequest::Kind::setTo);
    EXPECT_EQ (r.y, 800);
    r = chooseHeight (st, kOut, 700, 480, 800, 1.0f, false);
    EXPECT_EQ (r.kind, HeightRequest::Kind::setTo);
    EXPECT_EQ (r.y, 700);

    // Within 2 px nothing is asked.
    EXPECT_EQ (chooseHeight (st, kTune, 701, 480, 700, 1.0f, false).kind, HeightRequest::Kind::none);

    // Content that grows on the same tab enlarges the window.
    r = chooseHeight (st, kTune, 760, 480, 701, 1.0f, false);
    EXPECT_EQ (r.kind, HeightRequest::Kind::growTo);
    EXPECT_EQ (r.y, 760);

    // The user shrinks it: the size stays, the need is remembered and not asked again.
    EXPECT_EQ (chooseHeight (st, kTune, 760, 480, 680, 1.0f, false).kind, HeightRequest::Kind::none);
    EXPECT_EQ (st.target, 680);
    EXPECT_EQ (st.pending, 760);
    EXPECT_EQ (chooseHeight (st, kTune, 760, 480, 680, 1.0f, false).kind, HeightRequest::Kind::none);

    // While the grip drags, a height that moved is not taken as the user's.
    HeightState dragging { kTune, 760, -1 };
    EXPECT_EQ (chooseHeight (dragging, kTune, 760, 480, 700, 1.0f, true).kind, HeightRequest::Kind::none);
    EXPECT_EQ (dragging.target, 760);

    // Narrow panels and short needs ask nothing.
    HeightState fresh;
    EXPECT_EQ (chooseHeight (fresh, kCal, 800, 200, 850, 1.0f, false).kind, HeightRequest::Kind::none);
    EXPECT_EQ (chooseHeight (fresh, kCal, 320, 480, 850, 1.0f, false).kind, HeightRequest::Kind::none);

    EXPECT_EQ (neededHeight (1.0f, 300, 320, 16, 999), 300 + 320 + 16 + 8 + 12);
    EXPECT_EQ (neededHeight (1.0f, 300, 0, 16, 640), 652);
    EXPECT_EQ (neededHeight (2.0f, 300, 320, 16, 999), 300 + 320 + 16 + 16 + 24);
    EXPECT_EQ (neededHeight (2.0f, 300, 0, 16, 640), 664);
}
} // namespace voicelayout_test
