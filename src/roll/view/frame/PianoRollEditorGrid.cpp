// The grid layer: pitch rows (or the step bands of an equal-division pitch grid), the scale and
// predictor washes, row lines, bar-group shading, bar, beat and subdivision lines bent by the
// groove, the groove's step ticks and the shade before the start bar. It depends only on the view,
// the theme and a few settings, so it is kept as a picture while those hold still.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/PaintTimer.h"
#include "roll/view/frame/RollGrid.h"
#include "roll/view/RollScale.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
const juce::Colour kStepLabelColour { 0xFF64748B };
const juce::Colour kStartBarShade { 0x50000000 };

/** A frame's list of what it shows that the grid's picture lacks, kept for its storage so that a
    steady frame takes no memory. The roll paints on the message thread only. */
juce::RectangleList<int>& missingGridScratch()
{
    thread_local juce::RectangleList<int> missing;
    return missing;
}
} // namespace

void PianoRollEditor::paintGridCached (juce::Graphics& g)
{
    PaintTimer timer (paintState.paintTimes[RollPaintState::gridSection], isPerfHudEnabled(), clocks);
    auto& cache = paintState;
    const auto key = computeGridCacheKey();

    // The compatibility renderer draws everything directly.
    if (Settings::get().isUseSoftwareRenderer())
    {
        cache.gridCacheLastKey = key;
        paintGrid (g);
        return;
    }

    const int w = std::max (1, getWidth());
    const int h = std::max (1, getHeight());
    auto& picture = cache.gridCacheImage;
    const bool pictureFits = picture.isValid() && picture.getWidth() == w && picture.getHeight() == h;

    if (! pictureFits || key != cache.gridCacheKey)
    {
        // While the view moves every frame (scrolling, zooming, following the play head) a picture
        // would be thrown away at once: one is begun only when a second frame has the same inputs.
        if (key != cache.gridCacheLastKey)
        {
            cache.gridCacheLastKey = key;
            paintGrid (g);
            return;
        }

        if (pictureFits)
            picture.clear (picture.getBounds());
        else
            picture = juce::Image (juce::Image::ARGB, w, h, true);

        cache.gridCacheDrawn.clear();

        if (! picture.isValid())
        {
            cache.gridCacheKey = 0;
            paintGrid (g);
            return;
        }

        cache.gridCacheKey = key;
    }

    // The picture is drawn where frames show it, as they show it: a hover that repaints a few
    // rows draws those rows once, not the whole component's grid in the frame that happens to
    // begin the picture.
    auto& drawn = cache.gridCacheDrawn;
    auto& missing = missingGridScratch();
    missing.clear();
    missing.add (g.getClipBounds().getIntersection (picture.getBounds()));
    missing.subtract (drawn);

    if (! missing.isEmpty())
    {
        {
            juce::Graphics pictureGraphics (picture);
            pictureGraphics.reduceClipRegion (missing);
            paintGrid (pictureGraphics);
        }

        drawn.add (missing);
        drawn.consolidate();

        // Whole at last: one rectangle, which a steady frame's clip is checked against for free.
        if (drawn.getNumRectangles() > 1 && drawn.containsRectangle (picture.getBounds()))
        {
            drawn.clear();
            drawn.add (picture.getBounds());
        }
    }

    if (! g.isClipEmpty())
        g.drawImageAt (picture, 0, 0);
}

std::uint64_t PianoRollEditor::computeGridCacheKey() const
{
    const auto& themes = ThemeStore::get();
    const auto& settings = Settings::get();
    const auto& groove = tools.grooveSettings;
    RollGrid::CacheKey key;

    // The scroll as drawn, in whole pixels: a scroll too small to move a pixel keeps the picture.
    const auto geometry = getGeometry();
    key.add (geometry.scrollX).add (geometry.scrollY).add (view.zoomX).add (view.zoomY).add (view.gridOpacity)
       .add (themes.getGridTone()).add (getBeatsPerUnit()).add (getBeatsPerBar()).add (getLoopStartBeat())
       .add (view.visibleBeats).add (view.keyboardWidth).add (getWidth()).add (getHeight()).add (view.gridTop)
       .add (geometry.getGridArea().getBottom()).add (settings.getUiScale());

    key.add (view.showGridLines).add (view.tripletGrid).add (view.flatBackground).add (scale.scaleHighlight)
       .add (settings.barGroupShading).add (view.gridDivisionChoice + 1).add (scale.pitchDivisions)
       .add (scale.scaleRoot).add (scale.scaleMode).add (settings.scaleWashBrightness);

    key.add (themes.getBackground()).add (themes.getTonedGridLine()).add (themes.getTonedGridLineDim())
       .add (themes.getTonedGridLineDimmer()).add (themes.getTonedGridLineMid())
       .add (themes.getBackgroundShadeSoft()).add (themes.getBackgroundShadeFaint())
       .add (themes.getBackgroundShadeSlight()).add (themes.getBackgroundDarkenedSlightly())
       .add (themes.getAccent()).add (themes.getSkinIndex());

    key.add (groove.enabled).add (groove.swing).add (groove.amount).add (groove.tighten).add (groove.stepsPerBeat)
       .add (groove.accent).add (groove.cycleBeats).add (static_cast<int> (groove.stepTable.size()));

    for (const float offset : groove.stepTable)
        key.add (offset);

    key.add (dialogs.grooveDialogOpen).add (scale.scalePredictor).add (selection.focusNoteId);

    // The predictor's wash follows the focus note's pitch class and colour.
    if (const auto* focus = noteCache.findById (selection.focusNoteId))
        key.add (focus->noteNumber % 12).add (focus->hasCustomColours).add (static_cast<std::uint64_t> (focus->colourA));
    else
        key.add (-1);

    return key.get();
}

float PianoRollEditor::beatToXWithGroove (double beat) const noexcept
{
    return beatToX (tools.grooveSettings.mapBeat (beat));
}

void PianoRollEditor::paintGrooveGridLine (juce::Graphics& g, double beat, juce::Colour colour,
                                           juce::Rectangle<float> area)
{
    const float x = beatToXWithGroove (beat);

    if (x < static_cast<float> (view.keyboardWidth) || x > static_cast<float> (getWidth()) || area.getHeight() <= 0.0f)
        return;

    g.setColour (RollGrid::grooveLineColour (tools.grooveSettings, dialogs.grooveDialogOpen, beat, colour,
                                             ThemeStore::get().getAccent()));
    g.fillRect (juce::Rectangle<float> (std::floor (x), area.getY(), 1.0f, area.getHeight()));
}

void PianoRollEditor::paintGrid (juce::Graphics& g)
{
    if (onGridDrawn)
        onGridDrawn();

    const auto& themes = ThemeStore::get();
    const auto& settings = Settings::get();
    const auto geometry = getGeometry();
    const float s = settings.getUiScale();

    const float width = geometry.width;
    const float height = geometry.height;
    const float left = geometry.keyboardWidth;
    const float gridTop = geometry.gridTop;
    const float rowH = geometry.getRowHeight();
    const float ppb = geometry.getPixelsPerBeat();
    const auto area = geometry.getGridArea();
    const float opacity = view.gridOpacity;
    const auto accent = themes.getAccent();

    const double beatUnit = getBeatsPerUnit();
    const double barBeats = getBeatsPerBar();
    const double groupBeats = 4.0 * barBeats;

    const float scrollX = geometry.scrollX;
    const float scrollY = geometry.scrollY;
    const auto firstBeat = static_cast<int> (std::floor (scrollX));
    const int lastBeat = std::min (static_cast<int> (geometry.getVisibleBeatSpan() + scrollX) + 1,
                                   getTimelineLengthBeats());
    const auto firstBar = static_cast<int> (std::floor (firstBeat / barBeats));
    const auto lastBar = static_cast<int> (std::floor (lastBeat / barBeats));
    const auto firstGroup = static_cast<int> (std::floor (firstBeat / groupBeats));
    const auto lastGroup = static_cast<int> (std::floor (lastBeat / groupBeats));
    const int firstRow = std::max (static_cast<int> (scrollY), 0);
    const int lastRow = std::min (static_cast<int> (geometry.getVisibleRowCount() + scrollY) + 1, 127);
    const int divisions = getGridDivisionsPerBeat();
    const int pitchDivisions = scale.pitchDivisions;
    const bool stepBands = pitchDivisions >= 2 && pitchDivisions != 12;

    // Rows outside the area being repainted are skipped, so the cost follows what is redrawn.
    const auto clip = g.getClipBounds().toFloat();
    const float clipTop = clip.getY() - 4.0f;
    const float clipBottom = clipTop + std::max (clip.getHeight() + 8.0f, 0.0f);

    // Row P holds pitch 127 - P, placed exactly as the notes on it are.
    const auto rowTop = [&] (int row) { return geometry.pitchToYFractional (127 - row); };
    const auto rowVisible = [&] (int row) {
        const float y = rowTop (row);
        return y + rowH >= gridTop && y <= height && y + rowH >= clipTop && y <= clipBottom;
    };
    const auto x = [&] (double beat) { return geometry.beatToX (beat); };
    const auto fillRow = [&] (int row, juce::Colour colour) {
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (left, rowTop (row), width - left, rowH));
    };
    // Fills between two beats, kept to the grid's columns, over the grid's height.
    const auto fillBeats = [&] (double fromBeat, double toBeat, juce::Colour colour) {
        const float x0 = std::max (left, x (fromBeat));
        const float x1 = std::min (width, x (toBeat));

        if (x1 > x0)
        {
            g.setColour (colour);
            g.fillRect (juce::Rectangle<float> (x0, area.getY(), x1 - x0, area.getHeight()));
        }
    };
    // A vertical strip of a line at x, drawn only when the line lies on the grid.
    const auto strip = [&] (float lineX, float offset, float stripWidth, juce::Colour colour) {
        if (lineX < left || lineX > width)
            return;

        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (lineX - offset, area.getY(), stripWidth, area.getHeight()));
    };

    const auto shadeSoft = themes.getBackgroundShadeSoft();
    const auto shadeFaint = themes.getBackgroundShadeFaint();

    // 1. Step bands of an equal-division pitch grid replace the rows.
    if (stepBands)
    {
        const float bandHeight = rowH * 12.0f / static_cast<float> (pitchDivisions);
        const auto line = themes.getTonedGridLine();

        for (const auto& band : RollGrid::edoBands ({ pitchDivisions, rowH, gridTop, height, scrollY }))
        {
            const juce::Rectangle<float> bandArea (left, band.top, width - left, band.bottom - band.top);
            g.setColour (band.step % 2 == 0 ? shadeSoft : shadeFaint);
            g.fillRect (bandArea);

            if (band.step == 0)
            {
                g.setColour (accent.withAlpha (0.07f));
                g.fillRect (bandArea);
            }

            if (band.top >= gridTop)
            {
                g.setColour (line.withMultipliedAlpha (RollGrid::edoLineStrength (band.step, pitchDivisions) * opacity));
                g.fillRect (juce::Rectangle<float> (area.getX(), std::floor (band.top), area.getWidth(), 1.0f));
            }

            if (bandHeight >= 9.0f * s)
            {
                const auto text = RollGrid::edoBandLabel (band, pitchDivisions);
                const auto font = VoiceStyle::sairaSemiBold (juce::jlimit (7.5f, 11.0f, 0.62f * bandHeight / s));
                const auto colour = band.step == 0 ? accent : kStepLabelColour;

                g.setFont (font);
                g.setColour (colour.withAlpha (bandHeight >= 13.0f * s ? 0.85f : 0.55f));
                g.drawText (text,
                            juce::Rectangle<int> (static_cast<int> (left + 5.0f * s),
                                                  static_cast<int> (band.centre - bandHeight / 2.0f),
                                                  static_cast<int> (std::ceil (font.getStringWidthFloat (text) + 6.0f * s)),
                                                  static_cast<int> (bandHeight)),
                            juce::Justification::centredLeft, true);
            }
        }
    }

    // 2. Row tones: white and black keys, shifted in every other group of four bars.
    if (! stepBands)
    {
        const auto toneColour = [&] (RollGrid::RowTone tone) {
            switch (tone)
            {
                case RollGrid::RowTone::shadeFaint:       return shadeFaint;
                case RollGrid::RowTone::shadeSlight:      return themes.getBackgroundShadeSlight();
                case RollGrid::RowTone::darkenedSlightly: return themes.getBackgroundDarkenedSlightly();
                case RollGrid::RowTone::shadeSoft:        break;
            }

            return shadeSoft;
        };

        // Groups narrower than a few pixels would only blur: each row takes its tone whole.
        const bool groupsShown = ppb * groupBeats >= RollGrid::kMinDrawnSpacing;

        for (int row = firstRow; row <= lastRow; ++row)
        {
            if (! rowVisible (row))
                continue;

            const bool black = RollScale::isBlackKey (127 - row);

            if (! groupsShown)
            {
                fillRow (row, toneColour (RollGrid::rowTone (view.flatBackground, black, false)));
                continue;
            }

            for (int group = firstGroup; group <= lastGroup; ++group)
            {
                const float x0 = std::max (left, x (groupBeats * group));
                const float x1 = std::min (width, x (groupBeats * (group + 1)));

                if (x1 - x0 <= 0.0f)
                    continue;

                g.setColour (toneColour (RollGrid::rowTone (view.flatBackground, black, RollGrid::isOddGroup (group))));
                g.fillRect (juce::Rectangle<float> (x0, rowTop (row), x1 - x0, rowH));
            }
        }
    }

    // 3. Scale wash: the scale's rows lit faintly, the root's more.
    if (scale.scaleHighlight && ! stepBands)
    {
        const float brightness = settings.scaleWashBrightness;
        const auto inScale = accent.withAlpha (juce::jlimit (0.015f, 0.3f, 0.04f * brightness));
        const auto root = accent.brighter (0.35f).withAlpha (juce::jlimit (0.03f, 0.45f, 0.115f * brightness));

        for (int row = firstRow; row <= lastRow; ++row)
        {
            const int pitch = 127 - row;

            if (rowVisible (row) && isPitchInScale (pitch))
                fillRow (row, pitch % 12 == scale.scaleRoot ? root : inScale);
        }
    }

    // 4. Scale predictor: rows washed by how well they go with the focus note.
    if (scale.scalePredictor && selection.focusNoteId >= 0)
    {
        const auto* focus = noteCache.findById (selection.focusNoteId);

        if (focus != nullptr && focus->noteNumber >= 0)
        {
            const auto colour = focus->hasCustomColours ? juce::Colour (focus->colourA) : accent;
            const int focusClass = focus->noteNumber % 12;

            for (int row = firstRow; row <= lastRow; ++row)
            {
                const int pitch = 127 - row;

                if (! rowVisible (row) || (scale.scaleHighlight && ! isPitchInScale (pitch)))
                    continue;

                const float weight = RollGrid::predictorWeight (pitch - focusClass);
                fillRow (row, colour.withAlpha (0.15f * weight));
                g.setColour (colour.withAlpha (0.5f * weight));
                g.fillRect (juce::Rectangle<float> (left, rowTop (row), 3.0f, rowH));
            }
        }
    }

    if (view.showGridLines)
    {
        // 5. Row lines, group shading, bar bands, bar and beat lines.
        if (! stepBands && area.getWidth() > 0.0f)
        {
            g.setColour (themes.getTonedGridLine().withMultipliedAlpha (opacity));

            for (int row = firstRow; row <= lastRow + 1; ++row)
                if (const float y = rowTop (row); y >= gridTop && y <= height)
                    g.fillRect (juce::Rectangle<float> (area.getX(), std::floor (y), area.getWidth(), 1.0f));
        }

        const auto groupShade = themes.isCurrentSkinLight() ? juce::Colours::black.withAlpha (0.05f * opacity)
                                                            : juce::Colours::white.withAlpha (0.025f * opacity);

        if (ppb * groupBeats >= RollGrid::kMinDrawnSpacing)
            for (int group = firstGroup; group <= lastGroup; ++group)
                if (RollGrid::isOddGroup (group))
                    fillBeats (groupBeats * group, groupBeats * (group + 1), groupShade);

        if (settings.barGroupShading)
        {
            const int span = RollGrid::barBandSpan (static_cast<float> (ppb * barBeats));
            const auto background = themes.getBackground();
            const float luma = std::sqrt (0.241f * background.getFloatRed() * background.getFloatRed()
                                          + 0.691f * background.getFloatGreen() * background.getFloatGreen()
                                          + 0.068f * background.getFloatBlue() * background.getFloatBlue());
            const auto bandA = luma > 0.5f ? juce::Colours::black.withAlpha (0.03f) : juce::Colours::white.withAlpha (0.05f);
            const auto bandB = juce::Colours::black.withAlpha ((juce::uint8) (luma > 0.5f ? 19 : 15));

            if (ppb * barBeats >= RollGrid::kMinDrawnSpacing)
            {
                for (int bar = firstBar; bar <= lastBar; ++bar)
                {
                    const int phase = RollScale::positiveModulo (bar, 2 * span);
                    fillBeats (bar * barBeats, (bar + 1) * barBeats, phase < span ? bandA : bandB);
                }
            }
            else if (ppb * barBeats * span >= RollGrid::kMinDrawnSpacing)
            {
                // Bars too narrow to fill one by one: whole bands at once.
                for (int band = (int) std::floor ((double) firstBar / span); band * span <= lastBar; ++band)
                    fillBeats (band * span * barBeats, (band + 1) * span * barBeats,
                               RollScale::positiveModulo (band, 2) == 0 ? bandA : bandB);
            }
        }

        const float barFade = RollGrid::barLineFade (ppb);
        const float beatFade = RollGrid::beatLineFade (ppb);
        const auto dimmer = themes.getTonedGridLineDimmer();

        const auto strongColour = dimmer.brighter (0.25f).withMultipliedAlpha (opacity);

        if (barFade > 0.01f)
        {
            for (int bar = firstBar; bar <= lastBar; ++bar)
            {
                const float lineX = x (bar * barBeats);

                if (RollScale::positiveModulo (bar, 4) == 0)
                    strip (lineX, 0.5f, 2.5f, strongColour);
                else
                    strip (lineX, 0.3f, 1.6f, dimmer.withMultipliedAlpha (barFade * opacity));
            }
        }
        else
        {
            // Only the strong lines show; zoomed far out only every so many of them.
            const int step = RollGrid::strongBarLineStep (ppb * static_cast<float> (barBeats));

            for (int bar = (int) std::ceil ((double) firstBar / step) * step; bar <= lastBar; bar += step)
                strip (x (bar * barBeats), 0.5f, 2.5f, strongColour);
        }

        if (divisions >= 1 && beatFade > 0.01f)
        {
            const auto beatColour = themes.getTonedGridLineDim().withMultipliedAlpha (0.62f * beatFade * opacity);

            for (int bar = firstBar; bar <= lastBar; ++bar)
                for (int j = 1; j < timeline.timeSigNumerator; ++j)
                    strip (x (bar * barBeats + j * beatUnit), 0.2f, 1.4f, beatColour);
        }

        // 6. Subdivision lines, bent by the groove.
        const auto mid = themes.getTonedGridLineMid();
        // Kept from frame to frame, so a grid drawn while the view scrolls reuses its storage.
        thread_local std::vector<RollGrid::SubdivisionLine> subdivisions;
        RollGrid::subdivisionLines (view.tripletGrid, divisions, ppb, view.gridDivisionChoice >= 0, subdivisions);

        for (const auto& line : subdivisions)
            for (int beat = firstBeat; beat < lastBeat; ++beat)
                paintGrooveGridLine (g, beat + line.offset, mid.withAlpha (juce::jlimit (0.0f, 1.0f, line.level * opacity)), area);

        // 7. Ticks where the groove moved an odd step.
        const auto& groove = tools.grooveSettings;

        // A tick marks every other step: they are drawn while those lie a few pixels apart.
        const float tickSpacing = 2.0f * ppb / static_cast<float> (std::max (1, groove.stepsPerBeat));

        if (groove.isActive() && tickSpacing >= RollGrid::kMinDrawnSpacing)
        {
            const bool dialogOpen = dialogs.grooveDialogOpen;
            const float tickWidth = dialogOpen ? 1.4f : 1.1f;
            const auto tickColour = accent.withAlpha ((dialogOpen ? 0.55f : 0.3f) * opacity);

            for (const double moved : RollGrid::grooveTickBeats (groove, firstBeat, lastBeat))
                strip (x (moved), tickWidth / 2.0f, tickWidth, tickColour);
        }
    }

    // 9. The beats before the start bar are shaded: the sketch plays from there.
    const double startBeat = getLoopStartBeat();
    const float shadeLeft = std::max (left, x (0.0));

    if (startBeat > 0.0 && x (startBeat) > shadeLeft)
    {
        g.setColour (kStartBarShade);
        g.fillRect (juce::Rectangle<float> (shadeLeft, gridTop, x (startBeat) - shadeLeft, area.getHeight()));
    }
}
