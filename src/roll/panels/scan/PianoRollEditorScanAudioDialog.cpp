// The Scan Audio dialog: opened by a dropped audio file or the File menu, it asks the audio's
// tempo, the channel to analyse and the analysis size before the scan starts; and the Scan panel's
// audio-BPM field and offset prompt, which change the same values afterwards.

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/RollScanMenus.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/scan/ScanAudioDialog.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "roll/view/RollTextFields.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/AudioScan.h"

#include <memory>

namespace
{
// The colours are ARGB, so the first byte is the opacity: the veil's B8 is 184 of 255, about 72
// percent, and the roll stays visible but dimmed behind the dialog.
const juce::Colour kVeil { 0xB8000208 };
const juce::Colour kBodyTop { 0xF20E1220 }, kBodyBottom { 0xF2060A12 }, kOutline { 0xFF39465E };
const juce::Colour kDescription { 0xFFA9B6C8 };
const juce::Colour kOptionsFill { 0x2E000000 }, kOptionsOutline { 0x14FFFFFF };
const juce::Colour kRowName { 0xFFCFD9E6 }, kRowCaption { 0xFF6B7C94 };
const juce::Colour kBpmFill { 0xFF0A0F1A }, kBpmOutline { 0xFF3D4A60 }, kBpmEmptyText { 0xFF5F7089 };
const juce::Colour kSegmentFill { 0x10FFFFFF }, kSegmentOutline { 0x24FFFFFF }, kSegmentText { 0xFF8FA0B5 };
const juce::Colour kSwitchOff { 0x26FFFFFF }, kKnobOff { 0xFF8B99AD };
const juce::Colour kCancelFill { 0x14FFFFFF }, kCancelOutline { 0x2EFFFFFF }, kCancelText { 0xFFB8C4D6 };

// Six characters are enough for a tempo with two decimals, such as 128.55.
constexpr int kBpmMaxChars = 6;
// The import's tempo when there is no processor or its tempo is zero or below.
constexpr double kFallbackTempo = 120.0;

// In the order of the layout's rows, and of the captions in paintScanAudioDialog: both are indexed
// by the same row number, so a row added or moved in one has to follow in the other.
const char* const kRowNames[] { "Audio BPM", "Channel", "Detail (FFT)", "Match project tempo" };
// The position is the value kept in scanAudioChannel and handed to the scan: 0 is Mono, 1 Left, 2
// Right.
const char* const kChannelLabels[] { "Mono", "Left", "Right" };

// A null processor counts as not standalone. closeScanAudioDialog leans on this: it writes to the
// processor behind this test without a null check of its own.
bool isStandalone (const NorvalentoAudioProcessor* processor)
{
    return processor != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

/** A segmented control: the outer ends of the first and last segments rounded. */
void paintSegment (juce::Graphics& g, juce::Rectangle<float> r, bool first, bool last, float radius, juce::Colour fill,
                   juce::Colour outline)
{
    // The four flags are top left, top right, bottom left and bottom right. Of three segments the
    // first rounds both left corners, the last both right ones, and the middle one passes false
    // for all four and stays square. A lone segment would be rounded all round.
    juce::Path path;
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, first, last, first, last);
    g.setColour (fill);
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

/** Takes the dialog's BPM field out of the roll; deleted once the current call has returned. */
std::shared_ptr<juce::TextEditor> takeDialogField (PianoRollEditor& roll)
{
    return takeTextField (roll, roll.cards.scanAudioBpmField);
}
} // namespace

//==================================================================================================
void PianoRollEditor::openScanAudioDialog (const juce::File& file)
{
    // With no scan object there is nothing to take the answers, so the state of the cards stays
    // untouched.
    if (audioScan == nullptr)
        return;

    // A second file may arrive while the dialog is still open. The earlier field goes, together
    // with what was typed into it, before a new one takes its place.
    takeDialogField (*this);

    // Only the path is kept; closeScanAudioDialog checks again that it names a file when the scan
    // is asked for.
    cards.scanAudioPath = file.getFullPathName();
    // The switch and the channel start afresh for each file. The analysis size is not reset here,
    // because it lives in the scan and carries over from one dialog to the next.
    cards.matchProjectTempo = false;
    cards.scanAudioChannel = 0;
    panels.scanAudioPanelOpen = true;

    auto field = std::make_unique<juce::TextEditor> ("scanAudioBpm");
    field->setFont (VoiceStyle::juraSemiBold (15.0f));
    field->setJustification (juce::Justification::centred);
    // Background and outlines are transparent because paintScanAudioDialog draws the box behind
    // the field, with its own focus outline.
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    // This limits the characters and their number, not the form: "1.2.3" can still be typed, so
    // the text goes through ScanAudioDialog::parseBpm before it is used.
    field->setInputRestrictions (kBpmMaxChars, "0123456789.");
    // The placeholder says what leaving the field empty means: the audio is taken at the project's
    // tempo.
    field->setTextToShowWhenEmpty ("project", kBpmEmptyText);
    // Return does not start the scan: only its button does. Escape closes the dialog, as over the roll.
    field->onReturnKey = [] {};
    closeCardOnEscape (*field);
    // The box's outline follows the field's focus.
    field->onFocusLost = [this] { repaintRoll(); };

    // The same inputs as in the press and paint methods, so the field lands inside the box that is
    // painted. The standalone flag belongs to them because the match row exists only there.
    const auto layout = ScanAudioDialog::compute (getLocalBounds().toFloat(), Settings::get().getUiScale(), isStandalone (processor));
    field->setBounds (layout.bpmField.getSmallestIntegerContainer());
    addAndMakeVisible (*field);
    // Moving the pointer leaves the editor itself where it is, so the child added above stays
    // valid. From here the cards own it.
    cards.scanAudioBpmField = std::move (field);
    repaintRoll();
}

// Ends the dialog for both its buttons and for a press beside it; only a true argument goes on to
// start the import. The answers are read from the cards and the field here, at the end, except the
// analysis size, which the press has already stored.
void PianoRollEditor::closeScanAudioDialog (bool scan)
{
    panels.scanAudioPanelOpen = false;
    // The returned handle keeps the field alive after it has left the roll, so its text can still
    // be read on the next line. Without a field the text is simply empty.
    const auto field = takeDialogField (*this);
    const juce::String text = field != nullptr ? field->getText() : juce::String();
    // Tested below as an absolute path before a juce::File is made from it, since that constructor
    // expects one.
    const juce::String path = cards.scanAudioPath;

    // A path that went away or became a folder meanwhile starts nothing.
    if (scan && audioScan != nullptr && path.isNotEmpty() && juce::File::isAbsolutePath (path)
        && juce::File (path).existsAsFile())
    {
        // The tempo and the channel are stored before startImport is called, so the import begins
        // with this dialog's answers and not the previous ones.
        const double bpm = ScanAudioDialog::parseBpm (text);
        audioScan->audioBpm = bpm;
        audioScan->channel = cards.scanAudioChannel;

        // A missing processor reads as 0 and so ends at the fallback: a project at 98 gives 98, no
        // processor gives 120.
        const double projectTempo = processor != nullptr ? processor->tempoBpm.load() : 0.0;
        double tempo = projectTempo > 0.0 ? projectTempo : kFallbackTempo;

        // All three have to hold. With the switch on but no positive BPM typed, the transport
        // keeps its tempo and the import uses the project's.
        if (isStandalone (processor) && cards.matchProjectTempo && bpm > 0.0)
        {
            // The transport keeps the range every other tempo path keeps.
            tempo = ScanAudioDialog::clampTempo (bpm);
            // The clamped value goes to both the transport and the import, so the two agree even
            // when the typed BPM lies outside the range; audioBpm keeps the BPM as parsed.
            processor->tempoBpm.store (tempo);
        }

        audioScan->startImport (path, tempo, 0.0);
        // The view centres on the new scan when it lands, even when it lands before the next tick.
        tick.scanWasRunning = true;
        startTick (kTickIntervalMs);
    }

    repaintRoll();
}

// No path returns passed: while the dialog is open it takes each press it is given, wherever that
// lands, and nothing below reacts.
PianoRollEditor::PressOutcome PianoRollEditor::pressScanAudioDialog (const RollPress& press)
{
    // Worked out anew for each press, so the hit areas follow the editor's current size and the UI
    // scale.
    const auto d = ScanAudioDialog::compute (getLocalBounds().toFloat(), Settings::get().getUiScale(), isStandalone (processor));
    const juce::Point<float> at (press.x, press.y);

    // Only the flag changes here. The transport is not touched until the Scan button closes the
    // dialog.
    if (d.matchHit.contains (at))
    {
        cards.matchProjectTempo = ! cards.matchProjectTempo;
        return PressOutcome::handled;
    }

    // The index itself is the channel value. It waits in the cards until Scan, so a Cancel leaves
    // the scan's own channel as it was.
    for (size_t i = 0; i < d.channels.size(); ++i)
    {
        if (d.channels[i].contains (at))
        {
            cards.scanAudioChannel = (int) i;
            return PressOutcome::handled;
        }
    }

    // Unlike the channel, a button's position is not the stored value: kSizeCodes turns it into
    // the scan's code, and the painter goes back through sizeIndexOfCode to find the lit segment.
    for (size_t i = 0; i < d.details.size(); ++i)
    {
        if (d.details[i].contains (at))
        {
            // Kept at once: a Cancel after it still leaves the next scan at this size.
            if (audioScan != nullptr)
                audioScan->detail = ScanAudioDialog::kSizeCodes[i];
            return PressOutcome::handled;
        }
    }

    if (d.scan.contains (at))
    {
        closeScanAudioDialog (true);
        return PressOutcome::handledQuietly;
    }

    // Modal over the roll: a press beside it cancels it and goes no further.
    if (d.cancel.contains (at) || ! d.dialog.contains (at))
    {
        closeScanAudioDialog (false);
        return PressOutcome::handledQuietly;
    }

    // A press on the dialog's body, off its controls, is swallowed and leaves the dialog open.
    return PressOutcome::handledQuietly;
}

//==================================================================================================
void PianoRollEditor::paintScanAudioDialog (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    // The same computation as in pressScanAudioDialog, so what is drawn is what answers a press.
    const auto d = ScanAudioDialog::compute (getLocalBounds().toFloat(), s, isStandalone (processor));
    const auto accent = ThemeStore::get().getAccent();

    // Painted first and over the whole editor, because the dialog is modal over all of it; the box
    // then covers its own part of the veil.
    g.setColour (kVeil);
    g.fillRect (getLocalBounds());

    const auto& box = d.dialog;
    g.setGradientFill (juce::ColourGradient::vertical (kBodyTop, box.getY(), kBodyBottom, box.getBottom()));
    g.fillRoundedRectangle (box, 10.0f * s);
    g.setColour (kOutline);
    // A stroke one pixel wide is centred on its path. Drawing it half a pixel inwards keeps all of
    // it inside the box.
    g.drawRoundedRectangle (box.reduced (0.5f), 10.0f * s, 1.0f);

    // A margin of 30 on each side, hence 60 off the width: at a UI scale of 1.5 the text starts 45
    // pixels in and is 90 narrower than the box.
    const float left = box.getX() + 30.0f * s;
    const float textWidth = box.getWidth() - 60.0f * s;
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::sairaSemiBold (20.0f));
    g.drawText ("Scan Audio", juce::Rectangle<float> (left, box.getY() + 24.0f * s, textWidth, 26.0f * s),
                juce::Justification::centredLeft, false);

    g.setColour (accent.brighter (0.2f));
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    // The last argument asks for an ellipsis, so a long file name is shortened visibly instead of
    // being cut off.
    g.drawText (ScanAudioDialog::shownFileName (cards.scanAudioPath),
                juce::Rectangle<float> (left, box.getY() + 58.0f * s, textWidth, 20.0f * s), juce::Justification::centredLeft, true);

    g.setColour (kDescription);
    g.setFont (VoiceStyle::juraMedium (13.0f));
    g.drawText ("Maps the file's frequencies onto the roll as a spectrogram. Long files take a moment.",
                juce::Rectangle<float> (left, box.getY() + 86.0f * s, textWidth, 18.0f * s), juce::Justification::centredLeft, true);

    g.setColour (kOptionsFill);
    g.fillRoundedRectangle (d.optionsBox, 8.0f * s);
    g.setColour (kOptionsOutline);
    g.drawRoundedRectangle (d.optionsBox, 8.0f * s, 1.0f);

    // Without a scan, code 4 chooses the size shown. The index is used unchecked both for the
    // caption and for the lit Detail segment, so it has to be a valid position in the size tables.
    const int sizeIndex = ScanAudioDialog::sizeIndexOfCode (audioScan != nullptr ? audioScan->detail : 4);
    // One caption for each entry of kRowNames, in the same order. The third changes with the
    // chosen size; the fourth is reached only when the layout has the match row.
    const juce::String captions[] { "Empty = project tempo. Set it if the audio has its own.",
                                    "A part living in one side scans cleaner alone.",
                                    ScanAudioDialog::kSizeCaptions[(size_t) sizeIndex],
                                    "Sets Norvalento's transport to this BPM." };

    // The layout sets the row count, so the match row's name and caption are left out where it
    // does not exist. The count must not exceed the four names and captions.
    for (int r = 0; r < d.rows; ++r)
    {
        const auto row = d.rowAreas[(size_t) r];
        g.setColour (kRowName);
        g.setFont (VoiceStyle::sairaSemiBold (13.5f));
        g.drawText (kRowNames[r], juce::Rectangle<float> (row.getX(), row.getY() + 3.0f * s, row.getWidth() * 0.5f, 18.0f * s),
                    juce::Justification::centredLeft, false);
        g.setColour (kRowCaption);
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.drawText (captions[r], juce::Rectangle<float> (row.getX(), row.getY() + 22.0f * s, row.getWidth() * 0.55f, 14.0f * s),
                    juce::Justification::centredLeft, true);
    }

    // Audio BPM: the box, outlined in the accent while its field is typed into.
    const bool focused = cards.scanAudioBpmField != nullptr && cards.scanAudioBpmField->hasKeyboardFocus (true);
    g.setColour (kBpmFill);
    g.fillRoundedRectangle (d.bpmBox, 7.0f * s);
    // Focus is read at each paint and not stored, which is why the field asks for a repaint when
    // it loses it.
    g.setColour (focused ? accent : kBpmOutline);
    g.drawRoundedRectangle (d.bpmBox, 7.0f * s, focused ? 2.0f : 1.0f);

    // The field is a real child component, so it has to be moved when a resize or a new UI scale
    // shifts the layout. The comparison matters inside a paint: moving a component asks for
    // another repaint, so the field is moved only when it is out of place.
    if (auto* field = cards.scanAudioBpmField.get())
    {
        const auto bounds = d.bpmField.getSmallestIntegerContainer();
        if (field->getBounds() != bounds)
            field->setBounds (bounds);
    }

    // Channel.
    for (size_t i = 0; i < d.channels.size(); ++i)
    {
        const bool chosen = (int) i == cards.scanAudioChannel;
        paintSegment (g, d.channels[i], i == 0, i + 1 == d.channels.size(), 6.0f * s,
                      chosen ? accent.withAlpha (0.18f) : kSegmentFill, chosen ? accent.withAlpha (0.85f) : kSegmentOutline);
        g.setColour (chosen ? juce::Colours::white : kSegmentText);
        g.setFont (VoiceStyle::sairaSemiBold (12.5f));
        g.drawText (kChannelLabels[i], d.channels[i], juce::Justification::centred, false);
    }

    // Detail (FFT).
    for (size_t i = 0; i < d.details.size(); ++i)
    {
        const bool chosen = (int) i == sizeIndex;
        // The byte form of withAlpha, with a cast because a plain int would fit the float and the
        // byte overload equally well. 0x2E is 46 of 255, about 0.18, and 0xD9 is 217 of 255, about
        // 0.85: the same strengths as in the channel row.
        paintSegment (g, d.details[i], i == 0, i + 1 == d.details.size(), 6.0f * s,
                      chosen ? accent.withAlpha ((juce::uint8) 0x2E) : kSegmentFill,
                      chosen ? accent.withAlpha ((juce::uint8) 0xD9) : kSegmentOutline);
        g.setColour (chosen ? juce::Colours::white : kSegmentText);
        g.setFont (VoiceStyle::sairaSemiBold (11.5f));
        g.drawText (ScanAudioDialog::kSizeLabels[i], d.details[i], juce::Justification::centred, false);
    }

    // Match project tempo, standalone only.
    if (! d.matchSwitch.isEmpty())
    {
        const auto track = d.matchSwitch;
        const bool on = cards.matchProjectTempo;
        g.setColour (on ? accent.withAlpha ((juce::uint8) 0xD9) : kSwitchOff);
        // A corner radius of half the height turns the track into a capsule.
        g.fillRoundedRectangle (track, track.getHeight() * 0.5f);
        // The knob's centre lies its inset plus half its width from the end it rests at. At scale
        // 1 that is 2 + 7.5 = 9.5: on a track from x 100 to 136 it sits at 109.5 when off and at
        // 126.5 when on.
        const float knob = 15.0f * s;
        const float inset = 2.0f * s;
        const auto knobArea = juce::Rectangle<float> (knob, knob).withCentre (
            { on ? track.getRight() - inset - knob * 0.5f : track.getX() + inset + knob * 0.5f, track.getCentreY() });
        g.setColour (on ? juce::Colours::white : kKnobOff);
        g.fillEllipse (knobArea);
    }

    // The buttons.
    g.setGradientFill (juce::ColourGradient::vertical (accent.withMultipliedBrightness (0.952f), d.scan.getY(),
                                                       accent.withMultipliedBrightness (0.714f), d.scan.getBottom()));
    g.fillRoundedRectangle (d.scan, 7.0f * s);
    // Darker than the gradient's foot, 0.645 against 0.714 of the accent's brightness, so the rim
    // stands out from the fill in whatever accent the theme has.
    g.setColour (accent.withMultipliedBrightness (0.645f));
    g.drawRoundedRectangle (d.scan, 7.0f * s, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::sairaSemiBold (13.5f));
    g.drawText ("Scan", d.scan, juce::Justification::centred, false);

    g.setColour (kCancelFill);
    g.fillRoundedRectangle (d.cancel, 7.0f * s);
    g.setColour (kCancelOutline);
    g.drawRoundedRectangle (d.cancel, 7.0f * s, 1.0f);
    // No font is set for this label: it is drawn in the one set for "Scan" above, so the order of
    // the two matters.
    g.setColour (kCancelText);
    g.drawText ("Cancel", d.cancel, juce::Justification::centred, false);
}

//==================================================================================================
void PianoRollEditor::showAudioBpmField()
{
    // ScanPanelInput::showAudioBpmField reads the scan without a check, so the test has to be made
    // here.
    if (audioScan == nullptr)
        return;

    // The box is empty when the card is not shown or its section is folded away, and no field may
    // open over nothing.
    const auto box = ScanPanelInput::layoutFor (*this).bpmBox;
    if (box.isEmpty())
        return;

    ScanPanelInput::showAudioBpmField (*this, box);
}

// True stores the typed tempo and analyses again, false drops the text; either way the field
// closes.
void PianoRollEditor::commitAudioBpmField (bool commit)
{
    ScanPanelInput::commitAudioBpmField (*this, commit);
}

void PianoRollEditor::promptAudioOffset()
{
    RollScanMenus::showAudioOffsetBox (*this);
}
