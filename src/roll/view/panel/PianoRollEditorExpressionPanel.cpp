// The bottom EXPRESSION panel (paint pass step 41, the "paint.expr" section): the header strip
// that always stays below the grid (title, chevron, lane tabs, CC-lane tabs, "+" and the shown
// lane's buttons), its areas, and the hand-over to the panel ruler and the shown lane's body while
// the panel is open or animating. Nothing here is a child component: the mouse code tests presses
// against getExpressionHeaderLayout and the rectangles stored here.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/view/panel/ExpressionPanelPainting.h"
#include "roll/view/notes/NoteLayerCache.h"
#include "ui/foundation/KeptPath.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <array>
#include <cmath>

namespace
{
// Draws the collapsible strip and, while it is visible, the ruler and one lane body chosen by
// view.expressionLaneKind (0 velocity, 1 pressure, 2 slide, 3 pan, 4 a CC lane).
// paintExpressionPanel is the entry: it refreshes the CC lane copies, computes one header layout,
// and passes it both to the header painter and to the code that reports free space. Kinds 1 to 4
// normally go through a kept picture, keyed by a hash of editor state. Painting also writes back:
// button rectangles, content end and free bounds land in expressionPanel.
const juce::String kTitle { "EXPRESSION" };
// Indexed by lane kind, so the order has to match curveTabColour and the kinds 0 to 3 in
// view.expressionLaneKind; kind 4, a CC lane, has its own tabs and no entry here.
const std::array<const char*, ExpressionHeaderLayout::kCurveTabCount> kCurveTabLabels {
    "Velocity", "Pressure (Z)", "Slide (Y)", "Pan (X)"
};

const juce::Colour kRecRed { 0xFFEF4444 };
const juce::Colour kLockAmber { 0xFFF59E0B };

/** The panel counts as visible from the first frame of opening to the last of closing. */
constexpr float kVisibleAnimation = 0.001f;

/** How far above the lane body its value labels may reach. */
constexpr int kLaneLabelSpill = 8;

juce::Colour curveTabColour (int kind)
{
    switch (kind)
    {
        case 1:  return pressureLaneColour();
        case 2:  return slideLaneColour();
        case 3:  return panLaneColour();
        default: return velocityLaneColour();
    }
}

/** Fill, outline and label of a header button in one of its states. */
struct ButtonLook
{
    juce::Colour fill, outline, label;
};

ButtonLook offLook()
{
    const auto& themes = ThemeStore::get();
    return { themes.getSurfaceColour(), themes.getBackgroundContrastShade(), themes.getSecondaryTextColour() };
}

void drawButtonFrame (juce::Graphics& g, juce::Rectangle<float> area, const ButtonLook& look, float s)
{
    g.setColour (look.fill);
    g.fillRoundedRectangle (area, 4.0f * s);
    g.setColour (look.outline);
    // Pulling the outline in by half a pixel keeps its one-pixel stroke inside the area: for an
    // area starting at x = 10 the stroke covers 10 to 11 rather than 9.5 to 10.5.
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f * s, 1.0f);
}

void drawButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, const juce::Font& font,
                 const ButtonLook& look, float s)
{
    drawButtonFrame (g, area, look, s);
    g.setColour (look.label);
    g.setFont (font);
    g.drawText (text, area.toType<int>(), juce::Justification::centred, true);
}

/** "Rec" with its dot: red while armed. */
void drawRecButton (juce::Graphics& g, juce::Rectangle<float> area, bool armed, float s)
{
    const auto& themes = ThemeStore::get();
    // The cast picks the 8-bit overload of withAlpha, where 0x40 is 64 of 255, about a quarter
    // opaque; a plain int would be ambiguous between that overload and the float one, which runs
    // from 0 to 1.
    const auto look = armed ? ButtonLook { kRecRed.withAlpha ((juce::uint8) 0x40), kRecRed, themes.getTextColour() }
                            : offLook();
    drawButtonFrame (g, area, look, s);

    // At scale 1 the dot is 6 pixels wide and centred 8 from the left edge, so it covers 5 to 11.
    // The text box starts at 14 and is 44 - 16 = 28 wide, ending at 42, so the label clears the
    // dot.
    const float r = 3.0f * s;
    g.setColour (armed ? kRecRed : themes.getSecondaryTextColour().withAlpha (0.5f));
    g.fillEllipse (area.getX() + 8.0f * s - r, area.getCentreY() - r, 2.0f * r, 2.0f * r);

    g.setColour (look.label);
    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    g.drawText ("Rec", juce::Rectangle<float> (area.getX() + 14.0f * s, area.getY(), 44.0f * s - 16.0f * s,
                                               area.getHeight()).toType<int>(),
                juce::Justification::centred, true);
}
} // namespace

//==================================================================================================
juce::Rectangle<float> PianoRollEditor::getExpressionPanelArea() const noexcept
{
    // The body hangs from the ruler's bottom and takes its x and width, so a change to the ruler's
    // place moves both. Its height is the full view.expressionPanelHeight; the opening and closing
    // animation is not read here.
    const auto ruler = getExpressionRulerArea();
    return { ruler.getX(), ruler.getBottom(), ruler.getWidth(), static_cast<float> (view.expressionPanelHeight) };
}

juce::Rectangle<float> PianoRollEditor::getExpressionRulerArea() const noexcept
{
    const auto geometry = getGeometry();
    // With the grid ending at y = 500 and a 30-pixel strip the ruler starts at 530; with its 18
    // pixels the body then starts at 548.
    const float top = geometry.getGridArea().getBottom() + static_cast<float> (view.laneStripHeight);
    return { geometry.keyboardWidth, top, geometry.width - geometry.keyboardWidth,
             static_cast<float> (RollGeometry::kPanelRulerHeight) };
}

// Computes the layout afresh from the editor's size, scale and view state, so painting and hit
// testing get the same rectangles as long as none of those changes between them. It reads
// ccLaneCache as it stands and does not refresh it.
ExpressionHeaderLayout PianoRollEditor::getExpressionHeaderLayout() const
{
    const float s = Settings::get().getUiScale();

    ExpressionHeaderLayout::Inputs in;
    in.width = static_cast<float> (getWidth());
    in.top = getGridArea().getBottom();
    in.height = static_cast<float> (view.laneStripHeight);
    in.uiScale = s;
    in.titleWidth = VoiceStyle::sairaSemiBold (12.5f).getStringWidthFloat (kTitle) + 4.0f;
    in.panelVisible = view.expressionPanelOpen || view.expressionPanelAnim > kVisibleAnimation;
    in.laneKind = view.expressionLaneKind;
    in.ccLaneCount = static_cast<int> (ccLaneCache.size());

    const auto labelFont = VoiceStyle::sairaSemiBold (9.5f);
    // One width serves all CC tabs, taken from the widest label among the first kMaxCcLaneTabs
    // lanes; lanes past that limit are not measured. With no lanes the width is computed from 0.
    float widest = 0.0f;

    for (size_t i = 0; i < ccLaneCache.size() && i < ExpressionHeaderLayout::kMaxCcLaneTabs; ++i)
        widest = std::max (widest, labelFont.getStringWidthFloat (ExpressionHeaderLayout::ccLaneTabLabel (ccLaneCache[i])));

    in.ccTabWidth = ExpressionHeaderLayout::ccLaneTabWidth (widest, s);
    return ExpressionHeaderLayout::compute (in);
}

// Gives the pointer in the roll's own coordinates, or nothing when it is elsewhere. A set
// mousePositionSource takes over completely, including the answer that there is no pointer, so
// callers must test the optional before they use it.
std::optional<juce::Point<float>> PianoRollEditor::getMousePositionInRoll() const
{
    if (mousePositionSource)
        return mousePositionSource();

    // Asking only while the mouse is over the roll keeps painting free of the window system when
    // there is no pointer (and no display) at all.
    if (! isMouseOver (true))
        return std::nullopt;

    return getMouseXYRelative().toFloat();
}

//==================================================================================================
void PianoRollEditor::paintExpressionPanel (juce::Graphics& g)
{
    // Has to come before the layout: the tab count and width are taken from ccLaneCache, and the
    // header uses a tab's position as an index into it. Syncing after the layout could leave more
    // tabs than lanes. The test is the same one that sets panelVisible.
    if (view.expressionPanelOpen || view.expressionPanelAnim > kVisibleAnimation)
        syncCcLanes();

    const auto layout = getExpressionHeaderLayout();
    paintExpressionHeader (g, layout);
    noteExpressionHeaderSpace (layout);

    if (! layout.panelVisible)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    paintExpressionRuler (g);

    // The velocity lane paints straight to the target; kinds 1 to 4 share the kept picture below.
    // A kind outside 0 to 4 leaves the body empty.
    switch (view.expressionLaneKind)
    {
        case 0:  paintVelocityLane (g); break;
        case 1:
        case 2:
        case 3:
        case 4:
        {
            // The body and what its labels may spill above it, down to the roll's bottom.
            const auto body = getExpressionPanelArea();
            // Rounds the body's top down before adding the spill, so a fractional top loses no
            // row: 548.4 becomes 548, less 8 gives 540. The intersection then keeps the area
            // inside the editor.
            const auto area = juce::Rectangle<int>::leftTopRightBottom (
                0, static_cast<int> (std::floor (body.getY())) - kLaneLabelSpill, getWidth(), getHeight())
                .getIntersection (getLocalBounds());

            const auto paintLane = [this] (juce::Graphics& lane) {
                if (view.expressionLaneKind == 4)
                    paintExpressionCurve (lane);
                else
                    paintExpressionLane (lane);
            };

            // The compatibility renderer draws everything directly, as it does the grid.
            if (Settings::get().isUseSoftwareRenderer())
                paintLane (g);
            else
                expressionPanel.lanePicture.paint (g, area, expressionLaneBodyKey(), paintLane);

            break;
        }
        default: break;
    }
}

// Folds state into one number that paintExpressionPanel hands to lanePicture along with the
// painter. When a lane painter starts to read another value, add it here too; otherwise a change
// to that value alone leaves the key as it was.
std::uint64_t PianoRollEditor::expressionLaneBodyKey() const
{
    // Everything the pressure, slide, pan and CC lane painters read.
    const auto& themes = ThemeStore::get();
    const auto geometry = getGeometry();
    const auto& ex = expressionPanel;
    LookHash h;

    h.add (view.expressionLaneKind).add (view.expressionLaneIndex).add (getExpressionPanelArea())
        .add (getWidth()).add (getHeight()).add (view.tripletGrid).add (timeline.timeSigNumerator)
        .add (timeline.timeSigDenominator).add (timeline.isPlaying).add (Settings::get().getUiScale());
    h.add (geometry.width).add (geometry.height).add (geometry.keyboardWidth).add (geometry.gridTop)
        .add (geometry.zoomX).add (geometry.scrollX).add (geometry.visibleBeats);
    h.add (themes.getSkinIndex()).add (themes.getBackground()).add (themes.getBorderColour())
        .add (themes.getBackgroundContrastShade()).add (themes.isCurrentSkinLight())
        .add (pressureLaneColour()).add (slideLaneColour()).add (panLaneColour());

    // The notes and lanes through their copies' versions, and what is shown of them.
    h.add (noteCacheVersion).add (static_cast<int> (noteCache.size())).add (ccLaneCacheVersion)
        .add (static_cast<int> (ccLaneCache.size()));
    h.add (selection.focusNoteId).add (static_cast<int> (selection.selectedNoteIds.size()));

    for (const int id : selection.selectedNoteIds)
        h.add (id);

    // The count goes in before the indices, so the sequence shows where a set ends. A std::set
    // iterates in ascending order, so points picked as 5 then 2 give the same key as 2 then 5.
    const auto addPoints = [&h] (const std::set<int>& points) {
        h.add (static_cast<int> (points.size()));

        for (const int index : points)
            h.add (index);
    };

    h.add (ex.exprPointPressed).add (ex.exprPointPressedNoteId).add (ex.exprPointPressedIndex)
        .add (ex.exprSelectedPointsNoteId).add (ex.exprPointDragActive).add (ex.exprPointDragNoteId)
        .add (ex.exprPointDragIndex).add (ex.exprSegmentPressed).add (ex.exprSegmentPressedNoteId)
        .add (ex.exprSegmentPressedIndex).add (ex.exprLassoActive);
    addPoints (ex.exprSelectedPoints);

    for (const float v : ex.exprLassoRect)
        h.add (v);

    h.add (ex.ccPointPressed).add (ex.ccPointPressedLaneId).add (ex.ccPointPressedIndex)
        .add (ex.ccSelectedPointsLaneId).add (ex.ccPointDragActive).add (ex.ccPointDragLaneId)
        .add (ex.ccPointDragIndex).add (ex.ccSegmentPressed).add (ex.ccSegmentPressedLaneId)
        .add (ex.ccSegmentPressedIndex).add (ex.ccLassoActive);
    addPoints (ex.ccSelectedPoints);

    for (const float v : ex.ccLassoRect)
        h.add (v);

    // The range selection's note is read from the store, which may be ahead of the copies.
    h.add (ex.exprRangeSelectionShown);

    if (ex.exprRangeSelectionShown)
    {
        h.add (ex.exprRangeSelectionNoteId).add (ex.exprRangeSelectionFractions[0])
            .add (ex.exprRangeSelectionFractions[1]);

        // The range is held as fractions of the note, so the note's start and length decide where
        // it lies. A note that has gone from the store adds nothing.
        if (const auto* note = noteStore->findNote (ex.exprRangeSelectionNoteId))
            h.add (note->startBeat).add (note->lengthBeats);
    }

    return h.get();
}

void PianoRollEditor::paintExpressionHeader (juce::Graphics& g, const ExpressionHeaderLayout& layout)
{
    const auto& themes = ThemeStore::get();
    const bool light = themes.isCurrentSkinLight();
    const float s = Settings::get().getUiScale();
    const float W = static_cast<float> (getWidth());
    const float top = layout.toggleBounds.getY();
    const float h = layout.toggleBounds.getHeight();

    g.setColour (themes.getShadeColour());
    g.fillRect (0.0f, top - 1.0f, W, h + 1.0f);

    // A dark seam under the grid and a light one on the strip's top edge.
    g.setColour (juce::Colour (light ? 0x28000000u : 0x59000000u));
    g.fillRect (0, static_cast<int> (top) - 1, getWidth(), 1);
    g.setColour (juce::Colour (light ? 0x66FFFFFFu : 0x2EFFFFFFu));
    g.fillRect (0, static_cast<int> (top), getWidth(), 1);

    g.setFont (VoiceStyle::sairaSemiBold (12.5f));
    g.setColour (themes.getAccent());
    g.drawText (kTitle, layout.titleBox, juce::Justification::centredLeft, false);

    // The chevron points the way the panel will move: down while open, up while closed.
    // It stands still while the roll scrolls: built once for its place and kept.
    const auto c = layout.chevronCentre;
    // The sign of d flips the triangle. At scale 1 with the centre at y = 515, open gives d = 2,
    // so the base lies at 513 and the tip at 517; closed gives d = -2, with the base at 517 and
    // the tip at 513.
    const float d = (view.expressionPanelOpen ? 2.0f : -2.0f) * s;
    // Shared by the editors painted on this thread, so the key carries every value the builder
    // uses. Another value read in the lambda would have to join the key, or the old path could be
    // returned for it.
    thread_local KeptPath keptChevron;
    const auto& chevron = keptChevron.get ({ c.x, c.y, d, s }, [c, d, s] (juce::Path& path)
    {
        path.addTriangle (c.x - 3.5f * s, c.y - d, c.x + 3.5f * s, c.y - d, c.x, c.y + d);
    });
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.fillPath (chevron);

    // Stored before the early return below, because the toggle is shown while the panel is closed
    // too. The tab and "+" rectangles further down are refreshed only on visible frames.
    expressionPanel.expressionHeaderToggleBounds = layout.toggleBounds;

    g.setColour (juce::Colour (0x2EFFFFFF));
    g.fillRect (layout.separator);

    if (! layout.panelVisible)
        return;

    // Curve tabs.
    const auto mouse = getMousePositionInRoll();
    const auto tabFont = VoiceStyle::sairaSemiBold (12.0f);

    for (int kind = 0; kind < ExpressionHeaderLayout::kCurveTabCount; ++kind)
    {
        const auto tab = layout.curveTabs[static_cast<size_t> (kind)];
        const auto colour = curveTabColour (kind);
        const bool active = view.expressionLaneKind == kind;

        if (active)
        {
            // Each branch ends by setting the colour for the label drawn after it, so that call
            // has to stay last in the branch.
            g.setColour (colour.withAlpha (0.18f));
            g.fillRoundedRectangle (tab, 5.0f * s);
            g.setColour (colour.withAlpha (0.85f));
            g.drawRoundedRectangle (tab.reduced (0.5f), 5.0f * s, 1.0f);
            g.setColour (colour);
            g.fillRoundedRectangle (tab.getX() + 8.0f * s, tab.getBottom() - 5.5f * s, 70.0f * s, 2.0f * s, s);
            g.setColour (themes.getTextColour());
        }
        else
        {
            const bool hovered = mouse.has_value() && tab.contains (*mouse);
            g.setColour (light ? themes.getSurfaceColour() : juce::Colour (hovered ? 0x1AFFFFFFu : 0x0CFFFFFFu));
            g.fillRoundedRectangle (tab, 5.0f * s);
            g.setColour (light ? themes.getBackgroundContrastShade()
                               : juce::Colour (hovered ? 0x30FFFFFFu : 0x1CFFFFFFu));
            g.drawRoundedRectangle (tab.reduced (0.5f), 5.0f * s, 1.0f);
            g.setColour (themes.getSecondaryTextColour());
        }

        g.setFont (tabFont);
        g.drawText (kCurveTabLabels[static_cast<size_t> (kind)], tab.toNearestInt(), juce::Justification::centred, true);
    }

    // CC-lane tabs: red while learning, in the lane's colour while shown.
    expressionPanel.ccLaneTabBounds = layout.ccLaneTabs;
    g.setFont (VoiceStyle::sairaSemiBold (9.5f));

    for (size_t i = 0; i < layout.ccLaneTabs.size(); ++i)
    {
        // The learning and shown states compare lane.id, not the position i;
        // view.expressionLaneIndex holds such an id despite its name.
        const auto& lane = ccLaneCache[i];
        const auto tab = layout.ccLaneTabs[i];
        const auto laneColour = juce::Colour (lane.colour);

        // Learning is tested first, so a lane that is both learning and shown looks red. The label
        // takes its colour from the outline call.
        if (lane.id == expressionPanel.ccLaneLearnId)
        {
            g.setColour (juce::Colour (0x30EF4444));
            g.fillRoundedRectangle (tab, 4.0f * s);
            g.setColour (kRecRed);
            g.drawRoundedRectangle (tab, 4.0f * s, 1.5f);
        }
        else if (view.expressionLaneKind == 4 && lane.id == view.expressionLaneIndex)
        {
            g.setColour (laneColour.withAlpha (0.2f));
            g.fillRoundedRectangle (tab, 5.0f * s);
            g.setColour (laneColour.withAlpha (0.9f));
            g.drawRoundedRectangle (tab.reduced (0.5f), 5.0f * s, 1.0f);
            g.setColour (laneColour);
            g.fillRoundedRectangle (tab.getX() + 7.0f * s, tab.getBottom() - 3.5f * s, tab.getWidth() - 14.0f * s,
                                    2.0f * s, s);
            g.setColour (themes.getTextColour());
        }
        else
        {
            g.setColour (light ? themes.getSurfaceColour() : juce::Colour (0x05FFFFFF));
            g.fillRoundedRectangle (tab, 5.0f * s);
            g.setColour (light ? themes.getBackgroundContrastShade() : juce::Colour (0x12FFFFFF));
            g.drawRoundedRectangle (tab.reduced (0.5f), 5.0f * s, 1.0f);
            g.setColour (themes.getSecondaryTextColour());
        }

        g.drawText (ExpressionHeaderLayout::ccLaneTabLabel (lane), tab.toType<int>(), juce::Justification::centred, true);
    }

    // "+" adds a lane.
    const auto add = layout.addLaneButton;
    expressionPanel.addCcLaneButtonBounds = add;
    g.setColour (light ? themes.getSurfaceColour() : juce::Colour (0x05FFFFFF));
    g.fillRoundedRectangle (add, 5.0f * s);
    g.setColour (themes.getAccent().withAlpha (0.5f));
    g.drawRoundedRectangle (add.reduced (0.5f), 5.0f * s, 1.0f);
    g.setColour (themes.getAccent());
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    g.drawText ("+", add.toType<int>(), juce::Justification::centred, false);

    // The shown lane's buttons.
    const auto optionFont = VoiceStyle::juraSemiBold (9.0f);

    if (view.expressionLaneKind == 0)
    {
        const auto accent2 = themes.getAccent2();
        const ButtonLook on { accent2.withAlpha (0.25f), accent2, themes.getTextColour() };
        const auto modeFont = VoiceStyle::sairaSemiBold (11.0f);
        // Strike lights up in mode 0 and Release in mode 1; any other mode leaves both off.
        drawButton (g, layout.strikeButton, "Strike", modeFont, expressionPanel.velocityEditMode == 0 ? on : offLook(), s);
        drawButton (g, layout.releaseButton, "Release", modeFont, expressionPanel.velocityEditMode == 1 ? on : offLook(), s);
        drawRecButton (g, layout.recButton, expressionPanel.velocityRecArm, s);
        return;
    }

    const auto accent = themes.getAccent();
    drawButton (g, layout.snapButton, "Snap", optionFont,
                expressionPanel.expressionSnap ? ButtonLook { accent.withAlpha (0.25f), accent, themes.getTextColour() }
                                          : offLook(),
                s);

    bool armed = false;

    if (view.expressionLaneKind == 4)
    {
        drawButton (g, layout.lockButton, "Lock", optionFont,
                    view.ccPointsFollowNotes ? ButtonLook { kLockAmber.withAlpha ((juce::uint8) 0x40), kLockAmber,
                                                         themes.getTextColour() }
                                          : offLook(),
                    s);

        // find leaves the map alone, where operator[] would insert an entry for a lane that has
        // none. A lane without an entry counts as not armed.
        const auto entry = tools.armedLanes.find (view.expressionLaneIndex);
        armed = entry != tools.armedLanes.end() && entry->second;
    }
    else
    {
        armed = view.expressionLaneKind == 1 ? expressionPanel.pressureRecArm
              : view.expressionLaneKind == 2 ? expressionPanel.slideRecArm
                                             : expressionPanel.panRecArm;
    }

    drawRecButton (g, layout.recButton, armed, s);
    drawButton (g, layout.simpButton, "Simp", VoiceStyle::juraSemiBold (8.5f), offLook(), s);
}

void PianoRollEditor::noteExpressionHeaderSpace (const ExpressionHeaderLayout& layout)
{
    expressionPanel.expressionHeaderContentEnd = layout.contentEnd;

    // Told only on a change, so whoever fills the space is not re-laid out on every frame.
    if (layout.freeBounds == expressionPanel.expressionHeaderFreeBounds)
        return;

    // Stored before the callback, so if the callback leads back here with the same layout, the
    // comparison above ends the call instead of notifying again.
    expressionPanel.expressionHeaderFreeBounds = layout.freeBounds;

    if (expressionPanel.onExpressionHeaderSpaceChanged)
        expressionPanel.onExpressionHeaderSpaceChanged (layout.freeBounds);
}
