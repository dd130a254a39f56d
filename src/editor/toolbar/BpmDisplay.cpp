// The tempo display's mouse, inline editor and menu. Its painting is in BpmDisplayPaint.cpp and
// the tap pad in BpmDisplayTapTempo.cpp.

#include "editor/toolbar/BpmDisplay.h"

#include "editor/EditorLayout.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ids start at 1 because a popup menu reports 0 when it is dismissed without a choice;
// handleMenuResult ignores that value.
enum MenuItem
{
    typeBpmItem = 1,
    tapTempoItem = 2,
    stretchMidiItem = 3
};

const juce::Colour kFieldAmber { 0xFFF59E0B };

// Button steps and wheel moves go through this, so a change past either end stops at the limit.
// Typed values are range-checked in commitInlineEdit instead.
double clampBpm (double bpm) noexcept
{
    return std::clamp (bpm, BpmDisplay::kMinBpm, BpmDisplay::kMaxBpm);
}
} // namespace

BpmDisplay::BpmDisplay()
    : ToolbarWidget (juce::CharPointer_UTF8 ("Tempo \xe2\x80\x94 click center to link/unlink DAW BPM"))
{
}

BpmDisplay::~BpmDisplay()
{
    stopTimer();
}

//==================================================================================================
juce::String BpmDisplay::formatBpm (double bpm)
{
    if (isWholeTempo (bpm))
        return juce::String (juce::roundToInt (bpm));

    // Fixed to four decimals first, then the trailing zeros come off: 120.5 becomes "120.5000",
    // then "120.5".
    auto text = juce::String (bpm, 4);

    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    // A value whose four decimals are all zeros has become "120." by now and must lose the point
    // too.
    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);

    return text;
}

// Longer text gets a smaller font so that it takes less room: "120" gives 14, "120.5" (five
// characters) 13 and "128.25" (six) 12.
float BpmDisplay::fontSizeFor (double bpm)
{
    if (formatBpm (bpm).length() > 5)
        return 12.0f;

    return isWholeTempo (bpm) ? 14.0f : 13.0f;
}

// The starting text of the inline field. Unlike formatBpm it keeps trailing zeros, so 120.5 is
// offered as "120.5000".
juce::String BpmDisplay::editText (double bpm)
{
    if (std::abs (bpm - std::round (bpm)) > 0.0001)
        return juce::String (bpm, 4);

    return juce::String (juce::roundToInt (bpm));
}

//==================================================================================================
void BpmDisplay::unlink()
{
    if (dawLinked)
    {
        // Taking over the host's tempo makes the relative change that follows start from it, not
        // from an older own tempo. Nothing is reported here; step and mouseWheelMove call
        // onBpmChange once with the final value.
        ownBpm = hostBpm;
        dawLinked = false;
    }
}

void BpmDisplay::step (int direction, bool fine)
{
    unlink();
    // Linked to a host at 120, a step up gives 121, or 120.1 when fine.
    ownBpm = clampBpm (ownBpm + direction * (fine ? 0.1 : 1.0));

    if (onBpmChange)
        onBpmChange (ownBpm);

    // The direction, -1 or 1, doubles as the zone to highlight. Another step before the timer
    // fires restarts the full flash time.
    flashZone = direction;
    startTimer (kFlashMs);
    repaint();
}

// Stops itself, which makes the repeating timer a one-shot that ends the flash.
void BpmDisplay::timerCallback()
{
    flashZone = 0;
    stopTimer();
    repaint();
}

void BpmDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the host lock, so the menu still opens while locked; its stretch item stays
    // enabled then.
    if (e.mods.isRightButtonDown())
    {
        // The menu answers after this handler has returned, when the display may already be
        // deleted, hence the safe pointer.
        buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                   [safe = juce::Component::SafePointer<BpmDisplay> (this)] (int result)
                                   {
                                       if (auto* display = safe.getComponent())
                                           display->handleMenuResult (result);
                                   });
        return;
    }

    if (lockedToHost)
    {
        call (onLockedClick);
        return;
    }

    const float x = e.position.x, w = (float) getWidth();

    if (x < kZoneWidth || x > w - kZoneWidth)
    {
        // The left zone steps down and the right one up; Shift makes the step fine.
        step (x < kZoneWidth ? -1 : 1, e.mods.isShiftDown());
        return;
    }

    // The centre toggles the link to the host's tempo.
    if (dawLinked)
    {
        // Keeping the host's tempo as the own one means that unlinking by itself causes no tempo
        // jump.
        ownBpm = hostBpm;
        dawLinked = false;

        if (onBpmChange)
            onBpmChange (ownBpm);
    }
    else
    {
        // The own tempo is left untouched while linked; listeners are given the host's tempo
        // instead.
        dawLinked = true;

        if (onBpmChange)
            onBpmChange (hostBpm);
    }

    repaint();
}

void BpmDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    const float x = e.position.x;

    // The exact complement of the step zones in mouseDown, so quick repeated clicks on a step zone
    // never open the editor.
    if (! lockedToHost && x >= kZoneWidth && x <= (float) getWidth() - kZoneWidth)
        startInlineEdit();
}

void BpmDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (lockedToHost)
    {
        call (onLockedClick);
        return;
    }

    unlink();
    // A wheel delta of 0.2 moves the tempo by 1 BPM, or by 0.1 with Shift.
    ownBpm = clampBpm (ownBpm + (double) wheel.deltaY * (e.mods.isShiftDown() ? 0.5 : 5.0));

    if (onBpmChange)
        onBpmChange (ownBpm);

    repaint();
}

void BpmDisplay::mouseMove (const juce::MouseEvent& e)
{
    hoverX = e.position.x;
    repaint();
}

void BpmDisplay::mouseEnter (const juce::MouseEvent& e)
{
    hoverX = e.position.x;
    ToolbarWidget::mouseEnter (e);
}

void BpmDisplay::mouseExit (const juce::MouseEvent& e)
{
    // A negative position lies outside the widget, so it stands for no hover.
    hoverX = -1.0f;
    ToolbarWidget::mouseExit (e);
}

//==================================================================================================
juce::PopupMenu BpmDisplay::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (typeBpmItem, "Type BPM...", ! lockedToHost);
    menu.addItem (tapTempoItem, "Tap Tempo...", ! lockedToHost);
    menu.addSeparator();
    menu.addItem (stretchMidiItem, "Stretch MIDI to BPM...");
    return menu;
}

void BpmDisplay::handleMenuResult (int result)
{
    switch (result)
    {
        case typeBpmItem:     startInlineEdit(); break;
        case tapTempoItem:    showTapPad(); break;
        case stretchMidiItem: call (onStretchMidi); break;
        default: break;
    }
}

//==================================================================================================
void BpmDisplay::startInlineEdit()
{
    const double shown = getShownBpm();
    auto area = textBounds.expanded (16, 1).getIntersection (getLocalBounds());

    // Without usable text bounds the field takes the widget less 20 pixels at each side and 2
    // above and below. The maxima keep the size from going negative in a tiny widget.
    if (area.isEmpty() || area.getWidth() < 34)
        area = { 20, 2, std::max (getWidth() - 40, 0), std::max (getHeight() - 4, 0) };

    // An open field is reused: a second call only places it again, refills it and selects its
    // text.
    if (bpmEditor == nullptr)
    {
        bpmEditor = std::make_unique<juce::TextEditor>();
        auto& field = *bpmEditor;
        field.setMultiLine (false);
        field.setJustification (juce::Justification::centred);
        field.setBorder (juce::BorderSize<int> (0));
        field.setIndents (0, 0);
        field.setInputRestrictions (kMaxTypedCharacters, "0123456789.");
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0D1117));
        field.setColour (juce::TextEditor::textColourId, kFieldAmber);
        field.setColour (juce::TextEditor::outlineColourId, kFieldAmber);
        field.setColour (juce::TextEditor::focusedOutlineColourId, kFieldAmber);
        field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x66F59E0B));
        field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);

        // The field may outlive the display by a turn of the message loop (see commitInlineEdit),
        // with its focus loss still to be told.
        const auto commit = [safe = juce::Component::SafePointer<BpmDisplay> (this)] (bool accept)
        {
            if (safe != nullptr)
                safe->commitInlineEdit (accept);
        };
        field.onReturnKey = [commit] { commit (true); };
        field.onEscapeKey = [commit] { commit (false); };
        field.onFocusLost = [commit] { commit (true); };
        addAndMakeVisible (field);
    }

    bpmEditor->setBounds (area);
    bpmEditor->applyFontToAllText (VoiceStyle::sairaSemiBold (textFontSize));
    // Set after the font so the new text takes it, and without a change notification. Selecting
    // everything at the end lets the first typed digit replace the old value.
    bpmEditor->setText (editText (shown), false);
    bpmEditor->toFront (true);
    bpmEditor->grabKeyboardFocus();
    bpmEditor->selectAll();
}

// Return and losing the focus accept, Escape discards. Closing the field can itself cause a focus
// loss, so a call that finds no field does nothing.
void BpmDisplay::commitInlineEdit (bool accept)
{
    if (bpmEditor == nullptr)
        return;

    // Usually called from the field's own key or focus callback: it leaves now and is deleted on
    // a later turn of the message loop.
    const auto text = bpmEditor->getText();
    removeChildAndDeleteAsync (bpmEditor);

    if (accept)
    {
        const double typed = text.getDoubleValue();

        // An out-of-range entry is dropped, not clamped: tempo and link stay as they were and
        // nothing is reported.
        if (typed >= kMinBpm && typed <= kMaxBpm)
        {
            ownBpm = typed;
            dawLinked = false;

            if (onBpmChange)
                onBpmChange (typed);
        }
    }

    repaint();
}

//==================================================================================================
std::unique_ptr<BpmDisplay::TapTempoComp> BpmDisplay::makeTapPad()
{
    auto pad = std::make_unique<TapTempoComp> (tapClock);
    // The call-out box owns the pad, which can therefore outlive this display; a tap arriving
    // after that is ignored.
    pad->onTap = [safe = juce::Component::SafePointer<BpmDisplay> (this)] (double bpm)
    {
        auto* display = safe.getComponent();

        if (display == nullptr)
            return;

        display->dawLinked = false;
        display->ownBpm = bpm;

        if (display->onBpmChange)
            display->onBpmChange (bpm);

        display->repaint();
    };
    return pad;
}

void BpmDisplay::showTapPad()
{
    // With no parent component given, the box sits on the desktop, so the target area must be in
    // screen coordinates.
    juce::CallOutBox::launchAsynchronously (makeTapPad(), getScreenBounds(), nullptr);
}
