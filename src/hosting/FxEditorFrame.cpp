/*
 * Runs one docked effect editor inside a frame whose size follows the editor. Layout goes one way:
 * the editor's size gives the frame size through FxMixerGeometry, and the frame then places the
 * editor below its header. Button rectangles are worked out afresh for painting and for
 * hit-testing, while MIDI state and the close and pop-out actions live behind callbacks set from
 * outside. Moves, resizes and visibility changes repaint the parent around the frame. A timer
 * watches the hosted native window's focus, so that a click inside the plug-in can bring its frame
 * forward.
 */
#include "hosting/FxEditorFrame.h"

#include "platform/HostedWindowHelpers.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Read at each use, so a new scale reaches the buttons at the next paint or mouse event. The
// frame's size follows only when layoutAroundEditor() runs again.
float frameScale()
{
    return Settings::get().getUiScale();
}

/** Raises the editor's hosted native window, if it has one, without moving or activating it. */
void raiseHostedChild (juce::Component* editor)
{
    // The native child is looked up by the editor's screen position, which means nothing while the
    // editor is hidden or has no window.
    if (editor == nullptr || ! editor->isShowing())
        return;
    auto& helpers = HostedWindowHelpers::forThisPlatform();
    helpers.raiseChildAt (helpers.getNativeWindowOf (*editor), editor->getScreenPosition());
}

// A hidden editor reports no focus, so timerCallback() treats being shown again with focus as a
// fresh gain of it.
bool hostedChildHasFocus (juce::Component* editor)
{
    if (editor == nullptr || ! editor->isShowing())
        return false;
    auto& helpers = HostedWindowHelpers::forThisPlatform();
    return helpers.childAtHasFocus (helpers.getNativeWindowOf (*editor), editor->getScreenPosition());
}
} // namespace

FxMixerPanel::FxEditorFrame::FxEditorFrame (const juce::String& frameName, std::unique_ptr<juce::Component> editorToOwn,
                                            std::function<void()> closeAction, std::function<void()> popOutAction)
    : name (frameName), editor (std::move (editorToOwn)), onClose (std::move (closeAction)),
      onPopOut (std::move (popOutAction))
{
    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        // Plug-ins can resize their own editors; listening lets componentMovedOrResized() refit
        // the frame when that happens.
        editor->addComponentListener (this);
    }
    layoutAroundEditor();
    startTimer (kFocusPollMs);
}

// The order matters: the timer and the listener stop first, so neither can call into a frame being
// torn down. The editor goes last, while the frame is still whole, and after the callbacks have
// been dropped.
FxMixerPanel::FxEditorFrame::~FxEditorFrame()
{
    stopTimer();
    if (editor != nullptr)
        editor->removeComponentListener (this);
    // Asked for while the bounds are still known, so the parent redraws what the frame covered.
    if (auto* parent = getParentComponent())
        parent->repaint (getBounds().expanded (kRepaintMargin));
    onClose = nullptr;
    onPopOut = nullptr;
    editor.reset();
}

// Leaves editor null, which the other methods accept. The listener comes off before the editor
// leaves, so its later life in another parent no longer resizes this frame. The frame keeps its
// present size.
std::unique_ptr<juce::Component> FxMixerPanel::FxEditorFrame::releaseEditor()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        removeChildComponent (editor.get());
    }
    return std::move (editor);
}

void FxMixerPanel::FxEditorFrame::layoutAroundEditor()
{
    const auto size = editor != nullptr ? juce::Point<int> (editor->getWidth(), editor->getHeight()) : juce::Point<int>();
    const auto f = FxMixerGeometry::frameAroundEditor (size, editor != nullptr, frameScale());
    // setSize() leads to resized(), which repaints the parent over the old and new bounds.
    setSize (f.frameSize.x, f.frameSize.y);
    if (editor != nullptr)
        editor->setTopLeftPosition (f.editorBounds.getPosition());
}

void FxMixerPanel::FxEditorFrame::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // Moves are ignored because layoutAroundEditor() itself moves the editor. Reacting to them
    // would send the layout back into itself.
    if (&c == editor.get() && wasResized)
        layoutAroundEditor();
}

// Places the buttons from the right edge, centred in the header. At scale 1 and width 400, close
// spans x 365 to 393, pop-out 334 to 362 and MIDI 297 to 331, with top at (30 - 19) / 2 = 5.5.
// Call it before any hit-test, since nothing else refreshes the rectangles after a resize.
void FxMixerPanel::FxEditorFrame::computeButtons()
{
    const float s = frameScale(), w = (float) getWidth();
    const float top = (FxMixerGeometry::kHeaderHeight * s - 19 * s) / 2;
    closeButton = { w - 35 * s, top, 28 * s, 19 * s };
    popOutButton = { w - 66 * s, top, 28 * s, 19 * s };
    midiButton = { w - 103 * s, top, 34 * s, 19 * s };
}

void FxMixerPanel::FxEditorFrame::paint (juce::Graphics& g)
{
    using juce::Colour;
    const float s = frameScale(), w = (float) getWidth(), h = (float) getHeight();
    const float hh = FxMixerGeometry::kHeaderHeight * s;
    const auto accent = ThemeStore::get().getAccent();

    // The software renderer gets one flat translucent shape, shifted down, in place of the blurred
    // shadow.
    if (Settings::get().isUseSoftwareRenderer())
    {
        g.setColour (Colour (0x60000000));
        g.fillRoundedRectangle (0, 4 * s, w, h, 6 * s);
    }
    else
    {
        juce::DropShadow shadow (Colour (0x90000000), (int) (16 * s), { 0, (int) (6 * s) });
        shadow.drawForRectangle (g, { 1, 1, std::max (0, getWidth() - 2), std::max (0, getHeight() - 2) });
    }

    g.setGradientFill (juce::ColourGradient (Colour (0xff161d2b), 0, 0, Colour (0xff0a0e18), 0, h, false));
    g.fillRoundedRectangle (0, 0, w, h, 8 * s);
    g.setColour (Colour (0xff334155));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1, h - 1, 8 * s, 1.0f);
    g.setColour (Colour (0x14ffffff));
    g.fillRect (8 * s, 0.0f, w - 16 * s, 1.0f);
    g.setColour (Colour (0x50000000));
    g.fillRect (1.0f, hh - 1, w - 2, 1.0f);

    g.setColour (Colour (0xffe2e8f0));
    g.setFont (VoiceStyle::juraSemiBold (12));
    g.drawText (name, (int) (12 * s), 1, (int) (w - 90 * s), (int) (30 * s) - 2, juce::Justification::centredLeft, true);

    computeButtons();
    // Asked on each paint and not cached, so a change made elsewhere shows at the next repaint. An
    // unset callback counts as off.
    const bool midiOn = isMidiEnabled != nullptr && isMidiEnabled();
    if (midiOn)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x38));
        g.fillRoundedRectangle (midiButton, 4 * s);
    }
    else if (hover == 3)
    {
        g.setColour (Colour (0xff1d2838));
        g.fillRoundedRectangle (midiButton, 4 * s);
    }
    g.setColour (midiOn ? accent : hover == 3 ? juce::Colours::white : Colour (0xff64748b));
    g.setFont (VoiceStyle::juraSemiBold (8.5f));
    g.drawText ("MIDI", midiButton.toNearestInt(), juce::Justification::centred, true);

    if (hover == 1)
    {
        g.setColour (Colour (0xff1d2838));
        g.fillRoundedRectangle (popOutButton, 4 * s);
    }
    {
        // The icon is a small square with an arrow: one diagonal stroke, then two short ones
        // meeting at its upper right tip.
        const auto c = popOutButton.getCentre();
        g.setColour (hover == 1 ? juce::Colours::white : Colour (0xff94a3b8));
        g.drawRect (juce::Rectangle<float> (c.x - 5 * s, c.y - 2 * s, 7 * s, 7 * s), 1.2f);
        g.drawLine (c.x + 0.5f * s, c.y - s, c.x + 5 * s, c.y - 5.5f * s, 1.3f);
        g.drawLine (c.x + 1.5f * s, c.y - 5.5f * s, c.x + 5 * s, c.y - 5.5f * s, 1.3f);
        g.drawLine (c.x + 5 * s, c.y - 5.5f * s, c.x + 5 * s, c.y - 2 * s, 1.3f);
    }

    if (hover == 2)
    {
        g.setColour (Colour (0xd9d92626));
        g.fillRoundedRectangle (closeButton, 4 * s);
    }
    {
        const auto c = closeButton.getCentre();
        const float d = 3.8f * s;
        g.setColour (hover == 2 ? juce::Colours::white : Colour (0xff94a3b8));
        g.drawLine (c.x - d, c.y - d, c.x + d, c.y + d, 1.4f);
        g.drawLine (c.x - d, c.y + d, c.x + d, c.y - d, 1.4f);
    }
}

void FxMixerPanel::FxEditorFrame::mouseMove (const juce::MouseEvent& e)
{
    computeButtons();
    const auto p = e.position;
    // The codes stored in hover are shared with paint(): 1 pop-out, 2 close, 3 MIDI, 0 none.
    // Change them in both places.
    const int now = popOutButton.contains (p) ? 1 : closeButton.contains (p) ? 2 : midiButton.contains (p) ? 3 : 0;
    if (now != hover)
    {
        hover = now;
        setMouseCursor (now != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void FxMixerPanel::FxEditorFrame::mouseExit (const juce::MouseEvent&)
{
    if (hover != 0)
    {
        hover = 0;
        repaint();
    }
}

void FxMixerPanel::FxEditorFrame::mouseDown (const juce::MouseEvent& e)
{
    // Any press brings the frame forward, buttons included. The component order changes first,
    // then the native child is raised to match.
    toFront (true);
    raiseHostedChild (editor.get());
    computeButtons();
    const auto p = e.position;
    if (midiButton.contains (p))
    {
        if (setMidiEnabled)
            setMidiEnabled (! (isMidiEnabled != nullptr && isMidiEnabled()));
        repaint();
    }
    else if (popOutButton.contains (p))
    {
        if (onPopOut)
            onPopOut();
    }
    else if (closeButton.contains (p))
    {
        if (onClose)
            onClose();
    }
    else if (p.y < FxMixerGeometry::kHeaderHeight * frameScale())
    {
        dragging = true;
        // Kept in the frame's own coordinates, as the point of the header that must stay under the
        // mouse.
        dragStart = e.getPosition();
    }
}

void FxMixerPanel::FxEditorFrame::mouseDrag (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();
    if (! dragging || parent == nullptr)
        return;
    const auto old = getBounds();
    // The event is relative to a frame that moves during the drag, so its position is added to
    // reach parent coordinates. With the frame at (100, 50), grabbed at (20, 10) and the mouse now
    // at (35, 18), the wanted corner is (115, 58).
    const auto wanted = e.getPosition() + getPosition() - dragStart;
    const auto area = owner != nullptr ? owner->frameAreaIn (*parent) : parent->getLocalBounds();
    setTopLeftPosition (FxMixerGeometry::frameDragPositionIn (wanted, { getWidth(), getHeight() }, area, frameScale()));
    parent->repaint (old.getUnion (getBounds()).expanded (kRepaintMargin));
}

void FxMixerPanel::FxEditorFrame::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

// Repaints the union of the previous and present bounds, so no trace stays where the frame was. A
// move from x 10..110 to 50..150 repaints -14..174 with the margin. An empty rectangle on either
// side is left out of the union.
void FxMixerPanel::FxEditorFrame::repaintParentAround()
{
    if (auto* parent = getParentComponent())
    {
        const auto now = getBounds();
        const auto area = lastBounds.isEmpty() ? now : now.isEmpty() ? lastBounds : lastBounds.getUnion (now);
        parent->repaint (area.expanded (kRepaintMargin));
    }
    // Updated even without a parent, so the next call compares with the latest bounds.
    lastBounds = getBounds();
}

void FxMixerPanel::FxEditorFrame::visibilityChanged() { repaintParentAround(); }
void FxMixerPanel::FxEditorFrame::resized() { repaintParentAround(); }
void FxMixerPanel::FxEditorFrame::moved() { repaintParentAround(); }

void FxMixerPanel::FxEditorFrame::timerCallback()
{
    // A docked editor the user clicks into comes above the other frames.
    const bool focused = hostedChildHasFocus (editor.get());
    // Acts only on the change from unfocused to focused. Acting on each tick would keep pulling
    // the frame above others the user had since raised.
    if (focused && ! editorHadFocus)
    {
        toFront (false);
        raiseHostedChild (editor.get());
    }
    editorHadFocus = focused;
}
