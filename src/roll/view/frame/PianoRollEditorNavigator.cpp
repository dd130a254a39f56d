// The navigator: an overview of the whole sketch with a frame over the part the roll shows, docked
// as a strip under the top strip (paint pass step 10) or floating as a panel over the roll (step
// 61). Both share the pitch range, the miniature notes and the view window; the mouse code moves
// the view through the rectangles stored here.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/notes/RepeatedDrawings.h"
#include "roll/view/notes/RollDashes.h"
#include "roll/view/RollNoteIndex.h"
#include "roll/view/frame/RollGlyphs.h"
#include "roll/view/frame/RollNavigator.h"
#include "roll/view/frame/RollPlayheads.h"
#include "roll/view/panel/RollTriggerLane.h"
#include "ui/foundation/KeptPath.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// The width of an arrow button, also cut from both ends of the strip's miniature. With a keyboard
// of 60 and an editor 800 wide, the miniature starts at 78 and is 800 - 60 - 36 = 704 wide.
constexpr float kArrowWidth = 18.0f;
// The first byte of each colour is its alpha: 0xFF covers what lies below, while kUnlitButton,
// kGripDots and kDimOutside let most of it through.
const juce::Colour kStripFill { 0xFF080D18 };
const juce::Colour kStripEdge { 0xFF1E293B };
const juce::Colour kUnlitButton { 0x18FFFFFF };
const juce::Colour kUnlitGlyph { 0xFF94A3B8 };
const juce::Colour kPanelFill { 0xF0080D18 };
const juce::Colour kMapFill { 0xFF0A0F1A };
const juce::Colour kMapEdge { 0xFF1A2438 };
const juce::Colour kGripDots { 0x40FFFFFF };
const juce::Colour kDimOutside { 0x40000000 };

// In this file it is only measured, for the width of a cue's label box; the star on screen comes
// from RollGlyphs.
const juce::String kStar = juce::String::fromUTF8 ("\xe2\x98\x85");
const juce::String kNavigatorTitle ("Navigation"), kNavigatorDockText ("DOCK");

/** The strip's target mark under the keyboard (its four strokes and its square), built for where
    it stands and turned as it is drawn: it stands still while the view scrolls. */
struct NavigatorMarkShapes
{
    // Two paths rather than one, because they are stroked with different widths.
    KeptPath strokes, square;
};

// One set per thread, shared by the editors that paint on it. The centre is therefore passed with
// each request, since the points of the paths are absolute positions.
NavigatorMarkShapes& navigatorMarkShapes()
{
    thread_local NavigatorMarkShapes shapes;
    return shapes;
}
} // namespace

// Recomputes the range only when the note store's version has changed. The scroll and zoom go into
// the calculation but do not trigger it, so moving the view alone leaves the miniature's scale as
// it is. Both painters call this before they read the two pitches. noteStore must not be null.
void PianoRollEditor::updateNavigatorPitchRange()
{
    const auto version = static_cast<std::int64_t> (noteStore->getVersion());

    if (version == timeMarks.navigatorRangeVersion)
        return;

    timeMarks.navigatorRangeVersion = version;
    const auto range = RollNavigator::pitchRange (noteCache, view.scrollY, view.zoomY);
    view.navigatorLowPitch = range.low;
    view.navigatorHighPitch = range.high;
}

// Draws the notes for both forms of the navigator, scaling beats to the width and pitches to the
// height of the area. The strip calls it to fill its cached picture, the panel on each paint.
void PianoRollEditor::paintNavigatorNotes (juce::Graphics& g, juce::Rectangle<float> area, double fromBeat,
                                           double toBeat, int lowPitch, int highPitch)
{
    // Both pitches are included: 48 to 72 makes 25 rows.
    const int rows = highPitch - lowPitch + 1;

    // Besides skipping useless work, this keeps the two divisions below away from zero and from a
    // reversed range.
    if (noteCache.empty() || toBeat - fromBeat < 0.01 || rows < 1)
        return;

    // Pixels per beat, and below it pixels per pitch row. An area 704 wide over 64 beats gives p =
    // 11.
    const auto p = static_cast<float> (area.getWidth() / (toBeat - fromBeat));
    const float r = area.getHeight() / static_cast<float> (rows);
    const auto accent = ThemeStore::get().getAccent();

    // Notes may reach past the area, and pitches outside the range land above or below it; the
    // clip cuts them off until the saved state is restored on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    // A miniature is drawn from the note's look alone: of a pile of alike notes, a few hundred
    // draw all the pile would.
    const auto& index = getNoteIndex();
    RepeatedDrawings runs;

    for (size_t i = 0; i < noteCache.size(); ++i)
    {
        // The fingerprints are looked up with the same i as noteCache, so the index must match the
        // cache's present order. Ghosted notes pass through here too, before they are skipped
        // below.
        if (! runs.changesPicture (index.getLookFingerprint (i), true))
            continue;

        const auto& note = noteCache[i];

        if (note.ghosted)
            continue;

        const float x = area.getX() + static_cast<float> (note.startBeat - fromBeat) * p;
        // At least one pixel, so that a very short note stays visible: at p = 11 a note of 0.05
        // beats would be only 0.55 wide.
        const float w = std::max (1.0f, static_cast<float> (note.lengthBeats) * p);

        // Only the horizontal position is tested here; the clip takes care of the vertical one.
        if (x + w < area.getX() || x > area.getRight())
            continue;

        // A note's own colour is drawn at about 75 % opacity, the accent at about 65 %.
        g.setColour (note.hasCustomColours ? juce::Colour (note.colourA).withAlpha ((juce::uint8) 0xBF)
                                           : accent.withAlpha ((juce::uint8) 0xA6));

        if (note.pitchPoints.empty())
        {
            // The top of the note's row, counted up from the bottom edge: with lowPitch 48 and r =
            // 4, note 60 starts 13 * 4 = 52 above it. The bar fills 0.7 of the row, which leaves a
            // gap between neighbouring pitches.
            const float y = area.getBottom() - static_cast<float> (note.noteNumber - lowPitch + 1) * r;
            g.fillRect (juce::Rectangle<float> (x, y, w, std::max (1.0f, 0.7f * r)));
            continue;
        }

        // Curves with many points are sampled along straight lines instead of through
        // evalPitchCurve.
        const bool straight = note.pitchPoints.size() >= RollNavigator::kStraightSamplingPoints;
        // About one segment per three pixels, but at least four: a width of 30 gives 10 segments
        // and so 11 samples.
        const int n = std::max (4, static_cast<int> (w / 3.0f));
        // Carried from sample to sample, which works because t only rises; each note starts again
        // at zero.
        size_t sampleCursor = 0;
        juce::Path path;

        for (int j = 0; j <= n; ++j)
        {
            const double t = static_cast<double> (j) / n;
            const double value = straight ? RollNavigator::straightLineValue (note.pitchPoints, t, sampleCursor)
                                          : evalPitchCurve (note.pitchPoints, t);
            // The curve's value is an offset from the note's own pitch.
            const double pitch = note.noteNumber + value;
            const float px = x + w * static_cast<float> (t);
            // The 0.5 puts the line in the middle of its row, where the bars above are placed from
            // the row's top edge.
            const float py = area.getBottom() - static_cast<float> (pitch - lowPitch + 0.5) * r;

            if (j == 0)
                path.startNewSubPath (px, py);
            else
                path.lineTo (px, py);
        }

        g.strokePath (path, juce::PathStrokeType (std::max (1.0f, 0.5f * r), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}

// Draws the frame over the visible part, the dimming around it and the play head, and stores the
// frame for the mouse code. The area, beats and pitches must be those the miniature was drawn
// with, or the frame would not lie over the right notes.
void PianoRollEditor::paintNavigatorWindow (juce::Graphics& g, juce::Rectangle<float> area, double fromBeat,
                                            double toBeat, int lowPitch, int highPitch)
{
    RollNavigator::WindowInputs in;
    in.area = area;
    in.fromBeat = fromBeat;
    in.toBeat = toBeat;
    in.range = { lowPitch, highPitch };
    in.scrollX = view.scrollX;
    in.scrollY = view.scrollY;
    in.zoomX = view.zoomX;
    in.zoomY = view.zoomY;
    in.visibleBeats = view.visibleBeats;
    in.floating = view.navigatorFloating;

    const auto window = RollNavigator::viewWindow (in);

    // Without a window the rectangle stored by an earlier paint stays in place, and the play head
    // is not drawn either.
    if (! window.has_value())
        return;

    // Stored before the test for an empty window, so an empty result replaces the old rectangle
    // and leaves nothing there to grab.
    timeMarks.navigatorViewWindow = *window;

    if (window->isEmpty())
        return;

    const auto accent = ThemeStore::get().getAccent();
    const auto p = static_cast<float> (area.getWidth() / (toBeat - fromBeat));
    const float r = area.getHeight() / static_cast<float> (in.range.rows());

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    // Everything outside the window is dimmed, band by band.
    g.setColour (kDimOutside);
    // The top and bottom bands take the full width and the side bands only the window's height. So
    // no two overlap, and the translucent colour is not laid twice over the corners. A band is
    // empty where the window touches the area's edge.
    const auto fillIfAny = [&g] (juce::Rectangle<float> band) { if (! band.isEmpty()) g.fillRect (band); };
    fillIfAny (area.withBottom (window->getY()));
    fillIfAny (area.withTop (window->getBottom()));
    fillIfAny ({ area.getX(), window->getY(), window->getX() - area.getX(), window->getHeight() });
    fillIfAny ({ window->getRight(), window->getY(), area.getRight() - window->getRight(), window->getHeight() });

    // A faint tint keeps the notes inside the window readable; the outline is much stronger.
    g.setColour (accent.withAlpha ((juce::uint8) 0x14));
    g.fillRect (*window);
    g.setColour (accent.withAlpha ((juce::uint8) 0xB2));
    g.drawRect (*window, 1.0f);

    if (view.navigatorFloating)
    {
        // The beats on show: 32 visible beats at zoomX 2 make a span of 16, so with scrollX 8 the
        // middle is beat 16.
        const float span = static_cast<float> (view.visibleBeats) / view.zoomX;
        // The rows on show: zoomY 4 leaves 32 of the 128. With scrollY 40 the middle is pitch 127
        // - 40 - 16 = 71.
        const float rows = 128.0f / view.zoomY;
        // The cross is computed from the view itself, not from the window's rectangle, and is held
        // at the area's edge when the middle of the view lies beyond it.
        const float cx = juce::jlimit (area.getX(), area.getRight(),
                                       area.getX() + (span * 0.5f + view.scrollX - static_cast<float> (fromBeat)) * p);
        const float cy = juce::jlimit (area.getY(), area.getBottom(),
                                       area.getBottom() - (127.0f - view.scrollY - rows * 0.5f - static_cast<float> (lowPitch) + 0.5f) * r);
        // The arms shrink in a low area, and the gap leaves the middle of the cross open.
        const float arm = std::min (5.0f, 0.3f * area.getHeight());
        constexpr float gap = 1.5f;

        g.setColour (accent.withAlpha ((juce::uint8) 0x80));
        g.drawLine (cx - gap - arm, cy, cx - gap, cy, 1.0f);
        g.drawLine (cx + gap, cy, cx + gap + arm, cy, 1.0f);
        g.drawLine (cx, cy - gap - arm, cx, cy - gap, 1.0f);
        g.drawLine (cx, cy + gap, cx, cy + gap + arm, 1.0f);
    }

    // The play head stands at the roll's last position even while stopped.
    const double beat = timeline.playheadBeat;

    if (fromBeat <= beat && beat <= toBeat)
    {
        // Cut to a whole pixel, so that the line one pixel wide is not smeared over two columns.
        const auto x = static_cast<float> (static_cast<int> (area.getX() + static_cast<float> (beat - fromBeat) * p));
        g.setColour (juce::Colour (view.playheadColor).withAlpha ((juce::uint8) 0xCC));
        g.fillRect (juce::Rectangle<float> (x, area.getY(), 1.0f, area.getHeight()));
    }
}

//==================================================================================================
void PianoRollEditor::paintNavigatorStrip (juce::Graphics& g)
{
    // The strip is painted in layers, from the bar up to the view window. On the way the
    // rectangles of its parts are stored for the mouse code, so what is drawn and what can be
    // clicked come from the same numbers.
    const auto width = static_cast<float> (getWidth());
    const auto keyboard = static_cast<float> (view.keyboardWidth);
    const auto y = static_cast<float> (view.barStripHeight);
    const auto h = static_cast<float> (view.navigatorStripHeight);
    const auto accent = ThemeStore::get().getAccent();

    // 1. Nothing more to do when this frame's repaint does not reach the strip.
    timeMarks.navigatorStripBounds = { keyboard, y, width - keyboard, h };
    // This and the strip's bounds are stored before the clip test, so they follow a resize even
    // when the repaint misses the strip. The arrow buttons and the view window are stored only
    // when the painting goes on.
    timeMarks.navigatorGripArea = { 0.0f, y, keyboard, h };

    // Two pixels of margin on each side; the limits at zero keep the size from going negative when
    // the editor is narrower than the keyboard.
    const juce::Rectangle<float> reach (keyboard - 2.0f, y - 2.0f, std::max (0.0f, width - keyboard + 4.0f),
                                        std::max (0.0f, h + 4.0f));

    if (! g.getClipBounds().toFloat().intersects (reach))
        return;

    // 2. The bar: the night strip on a dark theme, the theme's own shade and border on a light one.
    const auto& themes = ThemeStore::get();
    const bool light = themes.isCurrentSkinLight();
    g.setColour (light ? themes.getShadeColour() : kStripFill);
    g.fillRect (juce::Rectangle<float> (0.0f, y, width, h));

    if (width > 0.0f)
    {
        g.setColour (light ? themes.getBorderColour() : kStripEdge);
        // The edge line sits on the last whole pixel row inside the bar.
        g.fillRect (juce::Rectangle<float> (0.0f, static_cast<float> (static_cast<int> (y + h - 1.0f)), width, 1.0f));
    }

    // 3. The target mark under the keyboard, turning with the beat while playing.
    {
        // The paths are built unturned around the centre, and the rotation is applied only as they
        // are stroked, so the angle is not part of what they are kept by.
        const auto centre = timeMarks.navigatorGripArea.getCentre();
        const auto turn = juce::AffineTransform::rotation (RollNavigator::markAngle (timeline.isPlaying, timeline.playheadBeat),
                                                           centre.x, centre.y);
        auto& shapes = navigatorMarkShapes();
        const auto& strokes = shapes.strokes.get ({ centre.x, centre.y }, [centre] (juce::Path& p)
        {
            // The four sign pairs give four diagonal strokes, each from 1.5 to 5.5 away from the
            // centre on both axes, which leaves the middle to the square.
            for (const float sx : { -1.0f, 1.0f })
                for (const float sy : { -1.0f, 1.0f })
                {
                    p.startNewSubPath (centre.x + 1.5f * sx, centre.y + 1.5f * sy);
                    p.lineTo (centre.x + 5.5f * sx, centre.y + 5.5f * sy);
                }
        });

        const auto& square = shapes.square.get ({ centre.x, centre.y }, [centre] (juce::Path& p)
        {
            p.addRectangle (centre.x - 2.5f, centre.y - 2.5f, 5.0f, 5.0f);
        });

        g.setColour (accent.withAlpha ((juce::uint8) 0xB2));
        g.strokePath (strokes, juce::PathStrokeType (1.2f), turn);
        g.strokePath (square, juce::PathStrokeType (0.8f), turn);
    }

    // 4. The arrow buttons at both ends of the bar.
    timeMarks.navigatorLeftButton = { keyboard, y, kArrowWidth, h };
    timeMarks.navigatorRightButton = { width - kArrowWidth, y, kArrowWidth, h };
    const float arrowFontHeight = VoiceStyle::juraSemiBold (11.0f).getHeight();

    const auto drawArrow = [&] (juce::Rectangle<float> button, bool lit, RollGlyphs::Symbol arrow)
    {
        g.setColour (lit ? accent.withAlpha ((juce::uint8) 0x40) : kUnlitButton);
        g.fillRect (button);
        g.setColour (lit ? accent : kUnlitGlyph);
        RollGlyphs::draw (g, arrow, button.toNearestInt().toFloat(), arrowFontHeight);
    };

    // State -1 lights the left button and 1 the right one; with another value both stay unlit.
    drawArrow (timeMarks.navigatorLeftButton, timeMarks.navigatorArrowState == -1, RollGlyphs::Symbol::leftArrow);
    drawArrow (timeMarks.navigatorRightButton, timeMarks.navigatorArrowState == 1, RollGlyphs::Symbol::rightArrow);

    // 5. The miniature's area, the timeline and the range.
    const juce::Rectangle<float> area (keyboard + kArrowWidth, y + 1.0f, width - keyboard - 2.0f * kArrowWidth, h - 2.0f);
    const int beats = getTimelineLengthBeats();
    // Must run before the range is read below, or a changed note would be drawn with the old pitch
    // limits.
    updateNavigatorPitchRange();
    const RollNavigator::PitchRange range { view.navigatorLowPitch, view.navigatorHighPitch };

    // 6. The miniature from its cached picture.
    RollNavigator::PictureKey key;
    // Rounded up so that the picture covers a fractional area, and at least 1 because an image
    // needs a positive size: the area's width can fall below zero in a narrow editor.
    key.width = std::max (1, static_cast<int> (std::ceil (area.getWidth())));
    key.height = std::max (1, static_cast<int> (std::ceil (area.getHeight())));
    key.range = range;
    key.beats = beats;
    key.accent = accent.getARGB();
    key.noteVersion = static_cast<std::int64_t> (noteStore->getVersion());

    // What the cached picture was drawn with, put back together from the fields stored after the
    // last redraw. A value added to the key must be set in key, read back here and stored after
    // the drawing; otherwise a change in it is missed or forces needless redraws.
    RollNavigator::PictureKey drawn;
    drawn.width = timeMarks.navigatorImageWidth;
    drawn.height = timeMarks.navigatorImageHeight;
    drawn.range = { timeMarks.navigatorImageLowPitch, timeMarks.navigatorImageHighPitch };
    drawn.beats = timeMarks.navigatorImageBeats;
    drawn.accent = timeMarks.navigatorImageAccent;
    drawn.noteVersion = timeMarks.navigatorImageVersion;

    const auto now = clocks.getMillisecondCounter();

    // The time of the last drawing counts as well as the two keys. When no redraw is called for,
    // the picture already there is shown as it is.
    if (RollNavigator::pictureNeedsRedraw (timeMarks.navigatorImage.isValid(), drawn, timeMarks.navigatorImageTimeMs,
                                           key, now))
    {
        auto& picture = timeMarks.navigatorImage;

        // A picture of the right size is wiped and used again, otherwise a new cleared one is
        // made. Either way the notes start on a transparent ground, without which old notes would
        // show through.
        if (picture.isValid() && picture.getWidth() == key.width && picture.getHeight() == key.height)
            picture.clear (picture.getBounds());
        else
            picture = juce::Image (juce::Image::ARGB, key.width, key.height, true);

        {
            // The inner block ends this drawing context before the picture is drawn to the screen.
            juce::Graphics pictureGraphics (picture);
            // In the picture's own coordinates the area begins at 0, 0; its place in the strip
            // comes in only with drawImageAt.
            paintNavigatorNotes (pictureGraphics, { 0.0f, 0.0f, (float) key.width, (float) key.height }, 0.0,
                                 beats, range.low, range.high);
        }

        timeMarks.navigatorImageWidth = key.width;
        timeMarks.navigatorImageHeight = key.height;
        timeMarks.navigatorImageLowPitch = range.low;
        timeMarks.navigatorImageHighPitch = range.high;
        timeMarks.navigatorImageBeats = key.beats;
        timeMarks.navigatorImageAccent = key.accent;
        timeMarks.navigatorImageVersion = key.noteVersion;
        timeMarks.navigatorImageTimeMs = now;
    }

    if (! g.getClipBounds().isEmpty())
        g.drawImageAt (timeMarks.navigatorImage, static_cast<int> (area.getX()), static_cast<int> (area.getY()));

    // 7. Where the trigger cues start, in TRIGGER playback.
    if (timeline.playbackMode == 1)
    {
        // These marks are drawn over the picture, not into it, so a changed cue needs no redraw of
        // the notes.
        for (const auto& mark : RollNavigator::cueMarks (getDrawnTriggerCues().list, area, beats))
        {
            g.setColour (RollTriggerLane::cueColour (mark.cue->colorIndex).withAlpha ((juce::uint8) 0x99));
            g.fillRect (juce::Rectangle<float> ((float) (int) mark.x, area.getY(), 1.0f, area.getHeight()));
        }
    }

    // 8. The host's position while the roll itself stands still.
    if (! timeline.isPlaying && processor != nullptr
        && processor->wrapperType != juce::AudioProcessor::wrapperType_Standalone
        && processor->transport.hostPpqValid.load() && beats > 0)
    {
        // The conditions above also require beats to be more than zero, because the position is
        // divided by it below.
        const double b = RollPlayheads::hostSketchBeat (processor->transport.lastHostPpq.load(), getBeatsPerBar(),
                                                        timeline.loopStartBar);

        // A host position before or after the sketch has no place on the map, so nothing is drawn.
        // Inside it, beat 16 of 64 stands at a quarter of the width.
        if (b >= 0.0 && b <= beats)
        {
            const float x = area.getX() + static_cast<float> (b / beats) * area.getWidth();
            g.setColour (juce::Colour (view.playheadColor).withAlpha ((juce::uint8) 0x8C));
            RollDashes::vertical (g, x, area.getY(), area.getBottom(), 3.0f, 3.0f, 1.2f);
        }
    }

    // 9. The view window and the play head.
    paintNavigatorWindow (g, area, 0.0, beats, range.low, range.high);
}

// Paints the floating panel from back to front and stores the rectangles the mouse code uses.
// Layout distances are multiplied by the UI scale s. Unlike the strip it keeps no picture of the
// notes, so the miniature is drawn anew on each paint.
void PianoRollEditor::paintNavigator (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();

    // 1. The panel stays inside the roll.
    const auto panel = RollNavigator::keepPanelInside (timeMarks.navigatorPanelBounds, (float) getWidth(),
                                                       (float) getHeight(), s);
    // The corrected bounds are written back, so the next drag or resize starts from the panel as
    // it is seen.
    timeMarks.navigatorPanelBounds = panel;
    const float x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();

    // 2. The panel and the accent line along its top.
    g.setColour (kPanelFill);
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (kStripEdge);
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);

    // The line leaves out the 8 pixels of each rounded corner; a panel no wider than 16 has no
    // room for it.
    if (x + w - 8.0f > x + 8.0f)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x4C));
        g.fillRect (juce::Rectangle<float> (x + 8.0f, (float) (int) (y + 1.0f), w - 16.0f, 1.0f));
    }

    // 3. The title.
    const auto titleFont = VoiceStyle::juraSemiBold (11.0f);
    const auto& title = kNavigatorTitle;
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText (title,
                juce::Rectangle<int> ((int) (x + 10.0f * s), (int) (y + 2.0f * s),
                                      (int) std::ceil (titleFont.getStringWidthFloat (title) + 4.0f * s), (int) (22.0f * s)),
                juce::Justification::centredLeft, false);

    // 4. The drag grip: two rows of three dots, centred.
    {
        const float dot = 2.5f * s;
        // Three dots at steps of 6 span two steps and one dot: 12 + 2.5 = 14.5 at scale 1, so in a
        // panel 200 wide the block starts 92.75 from the left.
        const float blockWidth = 12.0f * s + dot;
        const float left = x + (w - blockWidth) * 0.5f;
        g.setColour (kGripDots);

        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                g.fillEllipse (left + (float) column * 6.0f * s, y + 7.0f * s + (float) row * 5.0f * s, dot, dot);
    }

    // 5. The DOCK button.
    timeMarks.navigatorDockButton = { x + w - 56.0f * s, y + 5.0f * s, 50.0f * s, 16.0f * s };
    g.setColour (accent.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (timeMarks.navigatorDockButton, 3.0f * s);
    g.setColour (accent);
    g.drawRoundedRectangle (timeMarks.navigatorDockButton, 3.0f * s, 0.8f);
    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    g.drawText (kNavigatorDockText, timeMarks.navigatorDockButton, juce::Justification::centred, false);

    // 6. The map area.
    const juce::Rectangle<float> map (x + 6.0f * s, y + 24.0f * s, w - 12.0f * s, h - 26.0f * s);
    // The map keeps 24 scaled units free at the top for the title, the grip and the button, and 2
    // at the bottom.
    timeMarks.navigatorMapArea = map;
    g.setColour (kMapFill);
    g.fillRoundedRectangle (map, 4.0f);
    g.setColour (kMapEdge);
    g.drawRoundedRectangle (map, 4.0f, 0.6f);

    // 7. The miniature, drawn directly.
    const int beats = getTimelineLengthBeats();
    updateNavigatorPitchRange();
    // The wider range stays local, because the stored pitches are shared with the strip. The notes
    // and the view window below must both use it to line up.
    const auto range = RollNavigator::widenedForPanel ({ view.navigatorLowPitch, view.navigatorHighPitch });
    paintNavigatorNotes (g, map, 0.0, beats, range.low, range.high);

    // 8. The trigger cues with their keys, in TRIGGER playback.
    if (timeline.playbackMode == 1)
    {
        const auto labelFont = VoiceStyle::juraSemiBold (8.0f);

        for (const auto& mark : RollNavigator::cueMarks (getDrawnTriggerCues().list, map, beats))
        {
            // The mark points to a cue in the list, which must therefore stay alive and unchanged
            // through the loop.
            const auto& cue = *mark.cue;
            const auto colour = RollTriggerLane::cueColour (cue.colorIndex);
            g.setColour (colour.withAlpha ((juce::uint8) 0x80));
            g.fillRect (juce::Rectangle<float> ((float) (int) mark.x, map.getY(), 1.0f, map.getHeight()));

            const auto label = cue.anyKey ? kStar : getPitchLabel (cue.note);
            // The box fits the measured label with 2 scaled units to spare on each side, and is
            // centred on the cue's line.
            const float boxWidth = labelFont.getStringWidthFloat (label) + 4.0f * s;
            const juce::Rectangle<float> box (mark.x - boxWidth * 0.5f, map.getY() + s, boxWidth, 11.0f * s);
            g.setColour (colour.withAlpha ((juce::uint8) 0xB2));
            g.fillRoundedRectangle (box, 2.5f * s);
            g.setFont (labelFont);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xCC));

            if (cue.anyKey)
                RollGlyphs::draw (g, RollGlyphs::Symbol::star, box, labelFont.getHeight());
            else
                g.drawText (label, box, juce::Justification::centred, false);
        }
    }

    // 9. The view window; the panel has no zoom buttons to click.
    paintNavigatorWindow (g, map, 0.0, beats, range.low, range.high);
    // Empty rectangles contain no point, so a click cannot land on a button left over from before.
    timeMarks.navigatorZoomOutButton = {};
    timeMarks.navigatorZoomInButton = {};

    // 10. The resize grip in the bottom-right corner.
    const float grip = std::min (12.0f, 10.0f * s);
    const float bx = x + w - grip - 2.0f;
    const float by = y + h - grip - 2.0f;
    g.setColour (kGripDots);

    // Each diagonal starts 0.3 of the grip further right on the bottom edge and ends as much lower
    // on the right edge, so the lines get shorter towards the corner: with a grip of 10 they span
    // 10, 7 and 4 pixels.
    for (int j = 0; j < 3; ++j)
        g.drawLine (bx + 0.3f * grip * (float) j, by + grip, bx + grip, by + 0.3f * grip * (float) j, 0.8f);
}
