/*
 * Lets the user pick a tuning by category, read its effect on the selected notes as text, and
 * accept or drop it through callbacks. Presets and custom tunings are joined into one list, and
 * the tab rows, the selection and deletion refer to tunings by their index in it. A change of that
 * list therefore goes through rebuildTuningList, then a new preview, layout and repaint. resized
 * stores the rectangles of the hand-drawn parts, which paint draws and the mouse methods test, so
 * it must run before either of them sees a change.
 */
#include "transforms/TuneDialog.h"

#include "model/ChordNaming.h"
#include "platform/KnownFolders.h"
#include "transforms/lfo_groove_tuning/TuningFiles.h"
#include "transforms/lfo_groove_tuning/TuningLists.h"
#include "transforms/lfo_groove_tuning/TuningText.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Bounds for the typed reference. Text that holds no number reads as 0 and so ends up at the lower
// one.
constexpr double kMinReferenceHz = 200.0;
constexpr double kMaxReferenceHz = 600.0;
// In beats. It both gathers preview lines into one chord and decides when a new beat header is
// due.
constexpr double kSameBeat = 0.01;
constexpr int kMargin = 12;
constexpr int kHeaderHeight = 34;
constexpr float kCorner = 3.0f;

// Compared with the category text to recognise the custom tab, so it must equal the category that
// imported tunings carry.
const juce::String kCustom = "Custom";
const juce::String kRule = juce::String::fromUTF8 ("\xe2\x94\x80\xe2\x94\x80");   // "──"

juce::Colour accent()
{
    // paint asks for this on each pass, while the constructor passes it on once for the button
    // glow and the focus outline.
    return ThemeStore::get().getAccent();
}

/** A measure times the UI scale, truncated to whole pixels. */
int px (double measure, float s) noexcept
{
    // Each measure is truncated by itself, so a sum of scaled parts can differ from the scaled
    // sum: at 1.25, px (2) + px (2) is 4 but px (4) is 5. Drawing and hit testing must build a
    // position from the same parts.
    return (int) (measure * s);
}

/** One line of the preview with chords: a note, a beat and the pitch sounding there. */
struct Entry
{
    double beat = 0.0;
    // Points into the dialog's own notes, so an entry must not outlive a change of that vector.
    const Note* note = nullptr;
    int pitch = 0;
};
} // namespace

// Sets up the child components first, then loads the tunings, and leaves the first preview to the
// root combo's queued change.
TuneDialog::TuneDialog()
{
    // The style kit's fonts carry the UI scale themselves.
    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (VoiceStyle::juraMedium (13.0f));
        label.setColour (juce::Label::textColourId, juce::Colour (0xFFCBD5E1));
        label.setJustificationType (juce::Justification::centredLeft);
        // Clicks pass through the label to the dialog, whose mouseDown handles the areas drawn by
        // hand.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    };

    setUpLabel (rootLabel, "Root");
    setUpLabel (refLabel, "Ref:");

    const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Ids start at 1 because a juce::ComboBox uses 0 for "nothing selected". A has index 9 and id
    // 10; getRoot takes the 1 off again.
    for (int i = 0; i < names.size(); ++i)
        rootCombo.addItem (names[i], i + 1);

    rootCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF1E293B));
    rootCombo.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    rootCombo.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF475569));
    rootCombo.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xFFCBD5E1));
    rootCombo.onChange = [this] { refreshPreview(); };
    addAndMakeVisible (rootCombo);

    previewBox.setMultiLine (true, false);
    previewBox.setReadOnly (true);
    previewBox.setCaretVisible (false);
    previewBox.setScrollbarsShown (true);
    previewBox.setFont (VoiceStyle::juraMedium (12.0f));
    previewBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0D1117));
    previewBox.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFE2E8F0));
    previewBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF334155));
    previewBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF334155));
    addAndMakeVisible (previewBox);

    referenceBox.setMultiLine (false);
    // This limits the characters, not the value: an empty box or "999999" can still be entered,
    // and commitReferencePitch brings it into range.
    referenceBox.setInputRestrictions (6, "0123456789.");
    referenceBox.setJustification (juce::Justification::centred);
    referenceBox.setFont (VoiceStyle::juraMedium (13.0f));
    referenceBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF1E293B));
    referenceBox.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    referenceBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF475569));
    referenceBox.setColour (juce::TextEditor::focusedOutlineColourId, accent());
    referenceBox.setText ("440.0", false);
    // Giving the focus away also leads to onFocusLost, so Return commits twice. The second pass
    // reads the text that the first has already clamped and rewritten.
    referenceBox.onReturnKey = [this]
    {
        commitReferencePitch();
        referenceBox.giveAwayKeyboardFocus();
    };
    referenceBox.onFocusLost = [this] { commitReferencePitch(); };
    addAndMakeVisible (referenceBox);

    applyButton.setText ("Apply Tuning");
    applyButton.setGlowColour (accent());
    applyButton.setMode (1);
    // The callback is tested at the click, not here, because the owner sets it after construction
    // and calling an empty std::function throws.
    applyButton.onClick = [this] { if (onApply) onApply(); };
    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (0xFFEF4444));
    cancelButton.setMode (2);
    cancelButton.onClick = [this] { if (onCancel) onCancel(); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);

    // Kept as a replaceable function so that startImport does not depend on a real file window.
    // onChosen is captured by value because the window answers after this call has returned.
    launchChooser = [] (DescribedFileChooser& fileChooser, std::function<void (const juce::File&)> onChosen)
    {
        fileChooser.launch ([onChosen] (const juce::FileChooser& fc) { onChosen (fc.getResult()); });
    };

    // Both sources must be filled before rebuildTuningList joins them.
    presets = buildPresetTunings();
    reloadCustomTunings();
    rebuildTuningList();

    // Announced on the message loop, as every dialog's first values are.
    rootCombo.setSelectedId (1, juce::sendNotificationAsync);
    // In place before the queued root change arrives, so the first preview already works with
    // automatic roots.
    autoRoot = true;
}

TuneDialog::~TuneDialog()
{
    // Losing the focus while going must not commit into a half-destroyed dialog.
    referenceBox.onFocusLost = nullptr;
    // The chooser goes while the rest of the dialog still exists. After destruction, the
    // SafePointer taken in startImport is null for any answer that comes late.
    chooser.reset();
    onApply = nullptr;
    onCancel = nullptr;
    onBanner = nullptr;
}

float TuneDialog::scale() const noexcept
{
    // Read anew on each call, but the rectangles kept by resized hold the scale of their own
    // layout. A scale change needs a new layout before the next paint.
    return Settings::get().getUiScale();
}

void TuneDialog::reloadCustomTunings()
{
    // Fills two lists that run in parallel: entry i of the files belongs to tuning i. The joined
    // list is stale until rebuildTuningList runs, so callers call that next.
    customTunings = loadCustomTunings (&customTuningFiles);
}

// Replaces both sources with the given tunings, split by builtIn with their order kept, instead of
// reading the custom ones from the folder.
void TuneDialog::useTunings (const std::vector<Tuning>& all)
{
    presets.clear();
    std::vector<Tuning> custom;

    for (const auto& t : all)
        (t.builtIn ? presets : custom).push_back (t);

    // The files belong to the list only when it is the folder as read just now.
    std::vector<juce::File> files;
    const auto onDisk = loadCustomTunings (&files);
    // The sizes are compared first because this form of std::equal reads as many elements from the
    // second range as the first one has. Names must match in order: A, B against B, A counts as a
    // different list.
    const bool sameList = onDisk.size() == custom.size()
                          && std::equal (onDisk.begin(), onDisk.end(), custom.begin(),
                                         [] (const Tuning& a, const Tuning& b) { return a.name == b.name; });

    customTunings = std::move (custom);
    // Without files, deleteTuning removes nothing from disk, though it still reloads the list from
    // the folder.
    customTuningFiles = sameList ? files : std::vector<juce::File>();
    rebuildTuningList();
    refreshPreview();
    resized();
    repaint();
}

// Derives the joined list, the tabs and their rows from the two sources. It resets the selected
// tuning but keeps the tab number where it can, so deleteTuning and importScalaFile choose tab and
// tuning again afterwards.
void TuneDialog::rebuildTuningList()
{
    tunings = presets;
    // Presets must come first: deleteTuning finds a custom tuning's file by subtracting the number
    // of presets.
    tunings.insert (tunings.end(), customTunings.begin(), customTunings.end());

    std::set<juce::String> distinct;

    for (const auto& t : tunings)
        distinct.insert (t.category);

    // Ordered by character code, as std::set of juce::String orders them.
    categories.assign (distinct.begin(), distinct.end());
    std::sort (categories.begin(), categories.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

    categoryRows.assign (categories.size(), {});

    // A row stores the tuning's index in the joined list, not its place in the tab, so a selection
    // keeps its meaning when the tab changes.
    for (size_t c = 0; c < categories.size(); ++c)
        for (size_t i = 0; i < tunings.size(); ++i)
            if (tunings[i].category == categories[c])
                categoryRows[c].push_back ({ tunings[i].name, (int) i });

    if (! tunings.empty())
        selectedTuning = 0;

    // The tab number may now lie past the end: 4 with four categories left becomes 3. With no
    // categories it becomes 0, which rowsOfSelectedTab still answers with null.
    if (selectedCategory >= (int) categories.size())
        selectedCategory = juce::jmax (0, (int) categories.size() - 1);
}

// Works on a sorted copy, lowest note first, so the front note gives the starting root. A lowest
// note of 64 has pitch class 4 and selects id 5, "E"; without notes the root is C. The combo
// changes silently because the preview is refreshed right after.
void TuneDialog::setNotes (const std::vector<Note>& newNotes)
{
    notes = newNotes;
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });
    rootCombo.setSelectedId (notes.empty() ? 1 : pitchClassOf (notes.front().noteNumber) + 1, juce::dontSendNotification);
    refreshPreview();
}

const Tuning* TuneDialog::getSelectedTuning() const noexcept
{
    // The pointer leads into the joined list and is valid only until rebuildTuningList runs again.
    return selectedTuning >= 0 && (size_t) selectedTuning < tunings.size() ? &tunings[(size_t) selectedTuning] : nullptr;
}

int TuneDialog::getRoot() const noexcept
{
    // With nothing selected the id is 0, which would give -1; the limit turns that into 0, C.
    return juce::jlimit (0, 11, rootCombo.getSelectedId() - 1);
}

// Writes the preview anew from the notes, the chosen tuning, the root and the reference. Notes
// with pitch points, shown with automatic roots, become lines grouped under beat headers;
// otherwise there is one line per note. Without a selected tuning the old text stays.
void TuneDialog::refreshPreview()
{
    const auto* tuning = getSelectedTuning();

    if (tuning == nullptr)
        return;

    const auto& t = *tuning;
    const int root = getRoot();
    // Roots are worked out per beat only if the toggle is on, the tuning depends on a root and
    // there are at least two notes. A single note uses the combo's root, which setNotes took from
    // that note.
    const bool chords = autoRoot && t.rootDependent && notes.size() >= 2;
    const bool anyPoints = std::any_of (notes.begin(), notes.end(), [] (const Note& n) { return ! n.pitchPoints.empty(); });
    juce::String text;

    if (chords && anyPoints)
    {
        std::vector<Entry> entries;

        for (const auto& note : notes)
        {
            // A note without points gives one line at its start. A point's time is a fraction of
            // the note's length and its value is added to the note number: start 4, length 2, time
            // 0.5 falls on beat 5, and note 60 with value 1.6 rounds to 62.
            if (note.pitchPoints.empty())
                entries.push_back ({ note.startBeat, &note, note.noteNumber });
            else
                for (const auto& p : note.pitchPoints)
                    entries.push_back ({ note.startBeat + note.lengthBeats * p.time, &note,
                                         (int) std::round (note.noteNumber + p.value) });
        }

        // By beat; beats within 0.01 of a run's first count as one, ordered by pitch.
        std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.beat < b.beat; });

        for (size_t first = 0; first < entries.size();)
        {
            size_t end = first + 1;

            // Beats are measured from the first of the run, not from the previous one, so a run
            // cannot creep on: 1.000 and 1.006 belong together, while 1.012 begins the next run.
            while (end < entries.size() && entries[end].beat - entries[first].beat < kSameBeat)
                ++end;

            std::stable_sort (entries.begin() + (long) first, entries.begin() + (long) end,
                              [] (const Entry& a, const Entry& b) { return a.pitch < b.pitch; });
            // end is at least first + 1, so the loop moves on even when a beat stands alone.
            first = end;
        }

        bool headed = false;
        double headerBeat = 0.0;

        for (const auto& e : entries)
        {
            // The root is taken at the entry's own beat, so one note can be tuned from different
            // roots as the chord beneath it changes.
            const int entryRoot = lowestPitchClassAt (notes, e.beat, e.note->id);

            // The difference is taken without its sign because sorting a run by pitch can put a
            // slightly later beat first. The header shows the beat and root of the line that opens
            // it.
            if (! headed || std::abs (e.beat - headerBeat) > kSameBeat)
            {
                headed = true;
                headerBeat = e.beat;
                text << kRule << " Beat " << juce::String (e.beat, 1) << ": Root " << noteNameForPitchClass (entryRoot)
                     << " " << kRule << "\n";
            }

            text << tuningPreviewText (*e.note, t, entryRoot, referenceHz, e.pitch) << "\n";
        }
    }
    else
    {
        for (const auto& note : notes)
        {
            // This branch also serves chords without pitch points, where the note's start decides
            // the root. The -1 stands where the other branch passes a pitch computed from a point.
            const int noteRoot = chords ? lowestPitchClassAt (notes, note.startBeat, note.id) : root;
            text << tuningPreviewText (note, t, noteRoot, referenceHz, -1) << "\n";
        }
    }

    // Passing false keeps the editor from sending a text change message.
    previewBox.setText (text, false);
}

void TuneDialog::commitReferencePitch()
{
    // The box accepts any digits and points, so the limit is applied here: "1000" becomes 600 and
    // an empty box becomes 200. The text is then rewritten to show the value in use, with one
    // decimal.
    referenceHz = juce::jlimit (kMinReferenceHz, kMaxReferenceHz, referenceBox.getText().trim().getDoubleValue());
    referenceBox.setText (juce::String (referenceHz, 1), false);
    refreshPreview();
    repaint();
}

bool TuneDialog::showsRootLabel() const noexcept
{
    const auto* t = getSelectedTuning();
    // Decides whether the root row exists at all; resized moves the reference box to the left
    // margin when it does not.
    return t != nullptr && t->rootDependent;
}

bool TuneDialog::showsRootCombo() const noexcept
{
    return showsRootLabel() && ! autoRoot;
}

const std::vector<TuneDialog::Row>* TuneDialog::rowsOfSelectedTab() const noexcept
{
    // Null when no tab is valid, which includes an empty list. The rows are replaced by
    // rebuildTuningList, so the pointer must not be kept across it.
    return juce::isPositiveAndBelow (selectedCategory, (int) categoryRows.size()) ? &categoryRows[(size_t) selectedCategory]
                                                                                 : nullptr;
}

bool TuneDialog::customTabSelected() const noexcept
{
    return juce::isPositiveAndBelow (selectedCategory, (int) categories.size())
           && categories[(size_t) selectedCategory] == kCustom;
}

void TuneDialog::afterChoosing()
{
    refreshPreview();
    // A different tuning may need a root or not, which shows, hides and moves the controls of that
    // row, so a repaint alone is not enough.
    resized();
    repaint();
}

void TuneDialog::selectTab (int category)
{
    if (! juce::isPositiveAndBelow (category, (int) categories.size()))
        return;

    selectedCategory = category;
    // The offset belonged to the rows of the previous tab and could lie beyond the end of a
    // shorter one.
    scrollOffset = 0.0f;

    if (const auto* rows = rowsOfSelectedTab(); rows != nullptr && ! rows->empty())
        selectedTuning = rows->front().index;

    afterChoosing();
}

// Takes an index into the joined list, as the rows store it, not a row number.
void TuneDialog::selectRow (int tuningIndex)
{
    if (! juce::isPositiveAndBelow (tuningIndex, (int) tunings.size()))
        return;

    selectedTuning = tuningIndex;
    afterChoosing();
}

void TuneDialog::toggleAutoRoot()
{
    autoRoot = ! autoRoot;
    resized();
    refreshPreview();
    repaint();
}

void TuneDialog::deleteTuning (int tuningIndex)
{
    // The custom tab is recognised by its category name alone, so built-in tunings are refused
    // here as well.
    if (! juce::isPositiveAndBelow (tuningIndex, (int) tunings.size()) || tunings[(size_t) tuningIndex].builtIn)
        return;

    // The tuning's own file, whatever name its JSON holds: never another file of that name.
    const auto customIndex = (size_t) tuningIndex - presets.size();

    if (customIndex < customTuningFiles.size())
        if (const auto& file = customTuningFiles[customIndex]; file.existsAsFile())
            file.deleteFile();

    // The list is read back from the folder instead of dropping one entry, so tunings and files
    // stay in step.
    reloadCustomTunings();
    rebuildTuningList();

    // The custom tab is gone once its last tuning is; then the tab number stays as
    // rebuildTuningList limited it.
    if (const auto custom = std::find (categories.begin(), categories.end(), kCustom); custom != categories.end())
        selectedCategory = (int) (custom - categories.begin());

    const auto* rows = rowsOfSelectedTab();
    selectedTuning = rows != nullptr && ! rows->empty() ? rows->front().index : 0;
    scrollOffset = 0.0f;
    refreshPreview();
    resized();
    repaint();
}

void TuneDialog::startImport()
{
    // The chooser is a member because it has to live on after this method returns, while its
    // window is open.
    chooser = makeFileChooser ("Import Scala Tuning File", KnownFolders::userDocuments(), "*.scl", FileChooserModes::openFile);
    juce::Component::SafePointer<TuneDialog> safeThis (this);

    if (! launchChooser)
        return;

    launchChooser (*chooser, [safeThis] (const juce::File& file)
    {
        // The answer may come after the dialog has gone, which leaves the pointer null. A
        // cancelled choice arrives as an empty File and is ignored.
        if (safeThis != nullptr && file != juce::File() && ! file.isDirectory())
            safeThis->importScalaFile (file);
    });
}

void TuneDialog::importScalaFile (const juce::File& file)
{
    juce::String refusal;
    const auto imported = Tuning::fromScalaFile (file, &refusal);

    // A refused file leaves the list and the selection as they were; the reason goes to the banner
    // callback, if there is one.
    if (! imported.has_value())
    {
        if (onBanner)
            onBanner ("Tuning not imported: " + file.getFileName(), refusal);

        return;
    }

    // The tuning reaches the list by way of the folder, which also gives it a file for a later
    // deletion. Its index is unknown after the reload, so it is looked up by name below; if no
    // name matches, the selection stays at 0.
    writeTuningFile (*imported);
    reloadCustomTunings();
    rebuildTuningList();

    if (const auto custom = std::find (categories.begin(), categories.end(), kCustom); custom != categories.end())
        selectedCategory = (int) (custom - categories.begin());

    // A preset of the same name comes first in the list, and wins.
    for (size_t i = 0; i < tunings.size(); ++i)
    {
        if (tunings[i].name == imported->name)
        {
            selectedTuning = (int) i;
            break;
        }
    }

    afterChoosing();
}

//==================================================================================================
juce::Rectangle<int> TuneDialog::rowBounds (int row) const
{
    const float s = scale();
    const int h = px (rowHeight, s);
    // The height is truncated before it is multiplied, so rows meet without gaps. The result is
    // not cut to the list: a scrolled row can lie above or below it, and callers must clip or test
    // for that.
    const int y = listBounds.getY() + px (2, s) - (int) scrollOffset + row * h;
    return { listBounds.getX() + px (2, s), y, listBounds.getWidth() - 2 * px (2, s), h };
}

int TuneDialog::rowAt (juce::Point<int> position) const
{
    const auto* rows = rowsOfSelectedTab();

    // Rows scrolled out of view still have bounds, which may lie over the tabs or the root row, so
    // the position must be inside the list first.
    if (rows == nullptr || ! listBounds.contains (position))
        return -1;

    for (int j = 0; j < (int) rows->size(); ++j)
        if (rowBounds (j).contains (position))
            return j;

    return -1;
}

// Also sets the visibility of the root controls, which is why methods call it directly after a
// change of tuning or toggle and not only when the size changes.
void TuneDialog::resized()
{
    const float s = scale();
    const int w = getWidth();
    const int h = getHeight();
    const int m = px (kMargin, s);

    tabBounds.clear();
    const auto tabFont = VoiceStyle::juraMedium (12.0f);
    int x = m;

    for (const auto& category : categories)
    {
        // The measured text already carries the UI scale through its font; only the padding of 16
        // is scaled here.
        const int width = (int) std::ceil (tabFont.getStringWidthFloat (category)) + px (16, s);
        tabBounds.push_back ({ x, px (48, s), width, px (22, s) });
        x += width + px (4, s);
    }

    listBounds = { m, px (76, s), w - 2 * m, px (90, s) };
    firstSeparatorY = px (170, s);
    secondSeparatorY = px (210, s);

    const int row = px (178, s);
    const bool rootDependent = showsRootLabel();
    rootLabel.setBounds (m, row, px (36, s), px (26, s));
    rootLabel.setVisible (rootDependent);
    // Without a root the area is empty, so the toggle is neither drawn nor clickable.
    autoBounds = rootDependent ? juce::Rectangle<int> (m + px (38, s), row, px (50, s), px (22, s)) : juce::Rectangle<int>();
    rootCombo.setBounds (m + px (92, s), row, px (70, s), px (26, s));
    rootCombo.setVisible (showsRootCombo());

    // The reference follows whatever precedes it. At scale 1 it starts at 12 without a root row,
    // at 106 after the Auto toggle, which ends at 100, and at 178 after the combo, which ends at
    // 174.
    const int refX = rootDependent ? (autoRoot ? m + px (94, s) : m + px (166, s)) : m;
    refLabel.setBounds (refX, row, px (30, s), px (26, s));
    referenceBox.setBounds (refX + px (32, s), row + px (2, s), px (58, s), px (22, s));

    const int buttonsTop = h - px (14, s) - px (32, s);
    cancelButton.setBounds (w - m - px (100, s), buttonsTop, px (100, s), px (32, s));
    applyButton.setBounds (cancelButton.getX() - px (6, s) - px (100, s), buttonsTop, px (100, s), px (32, s));

    const int importWidth = juce::jmax (px (90, s), (int) std::ceil (VoiceStyle::juraSemiBold (12.0f).getStringWidthFloat ("Import .scl")) + px (20, s));
    importBounds = { m, buttonsTop + px (3, s), importWidth, px (26, s) };

    const int previewTop = px (216, s);
    // The preview takes what is left above the buttons. At scale 1 and height 480 the buttons
    // start at 434, which leaves 434 - 8 - 216 = 210; a very low dialog gets 0 instead of a
    // negative height.
    previewBox.setBounds (m, previewTop, w - 2 * m, juce::jmax (0, buttonsTop - px (8, s) - previewTop));
}

void TuneDialog::paint (juce::Graphics& g)
{
    const float s = scale();
    const auto bounds = getLocalBounds().toFloat();
    const int w = getWidth();
    const int m = px (kMargin, s);
    const auto accentColour = accent();

    g.setColour (juce::Colour (0xF0101828));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.drawText ("Tune Points", m, px (8, s), w - 2 * m, px (22, s), juce::Justification::centredLeft);
    g.setColour (accentColour);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText ("Apply microtonal tuning to selected notes", m, px (30, s), w - 2 * m, px (16, s), juce::Justification::centredLeft);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));

    // Six dots mark the header strip that mouseDown treats as the drag handle.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillRect ((float) (w - px (36, s) + px (8 * i, s)), (float) px (12 + 6 * j, s), 3.0f * s, 3.0f * s);

    // Tabs.
    g.setFont (VoiceStyle::juraMedium (12.0f));

    // The tab areas date from the last layout and the categories from the last rebuild, so both
    // sizes limit the loop.
    for (size_t i = 0; i < tabBounds.size() && i < categories.size(); ++i)
    {
        const auto tab = tabBounds[i].toFloat();
        const bool selected = (int) i == selectedCategory;
        g.setColour (selected ? accentColour.withAlpha ((juce::uint8) 0x40) : juce::Colour (0xFF1E293B));
        g.fillRoundedRectangle (tab, kCorner);
        g.setColour (selected ? accentColour : juce::Colour (0xFF475569));
        g.drawRoundedRectangle (tab, kCorner, selected ? 1.0f : 0.5f);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xFFCBD5E1));
        g.drawText (categories[i], tabBounds[i], juce::Justification::centred);
    }

    // The list.
    const auto list = listBounds.toFloat();
    g.setColour (juce::Colour (0xFF0F172A));
    g.fillRoundedRectangle (list, kCorner);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (list, kCorner, 1.0f);

    const auto* rows = rowsOfSelectedTab();
    const bool custom = customTabSelected();

    if (rows == nullptr || rows->empty())
    {
        g.setColour (juce::Colour (0xFF64748B));
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText (custom ? "No custom tunings. Import a .scl file below." : "No presets in this category.", listBounds,
                    juce::Justification::centred);
    }
    else
    {
        // Rows can stick out at the top and bottom when scrolled. The saved state lifts the clip
        // at the end of this block, before the separators and the import button are drawn.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (listBounds);
        g.setFont (VoiceStyle::juraMedium (12.0f));

        for (int j = 0; j < (int) rows->size(); ++j)
        {
            const auto rowArea = rowBounds (j);

            if (! rowArea.intersects (listBounds))
                continue;

            const auto& row = (*rows)[(size_t) j];
            const bool selected = row.index == selectedTuning;

            if (selected)
            {
                g.setColour (accentColour.withAlpha ((juce::uint8) 0x33));
                g.fillRoundedRectangle (rowArea.toFloat(), kCorner);
                g.setColour (accentColour);
                g.drawRoundedRectangle (rowArea.toFloat(), kCorner, 1.0f);
            }
            else if (j % 2 == 1)
            {
                g.setColour (juce::Colour (0x08FFFFFF));
                g.fillRoundedRectangle (rowArea.toFloat(), kCorner);
            }

            g.setColour (selected ? juce::Colours::white : juce::Colour (0xFFE2E8F0));
            g.drawText (row.label, rowArea.withTrimmedLeft (px (8, s)), juce::Justification::centredLeft);

            if (custom)
            {
                // 13 from the right edge is the middle of the 26 wide delete box in mouseDown; the
                // two must change together.
                const auto centre = juce::Point<float> ((float) rowArea.getRight() - 13.0f * s, (float) rowArea.getCentreY());
                const float half = 4.0f * s;
                g.setColour (juce::Colour (0xFF64748B));
                g.drawLine (centre.x - half, centre.y - half, centre.x + half, centre.y + half, 1.2f * s);
                g.drawLine (centre.x - half, centre.y + half, centre.x + half, centre.y - half, 1.2f * s);
            }
        }
    }

    // Separators: two lines 2 apart.
    g.setColour (accentColour.withAlpha ((juce::uint8) 0x33));

    for (const int y : { firstSeparatorY, secondSeparatorY })
    {
        g.fillRect (m, y, w - 2 * m, 1);
        g.fillRect (m, y + 2, w - 2 * m, 1);
    }

    // The Auto toggle.
    if (showsAutoToggle() && ! autoBounds.isEmpty())
    {
        const auto box = autoBounds.toFloat();
        g.setColour (autoRoot ? accentColour.withAlpha ((juce::uint8) 0x40) : juce::Colour (0xFF1E293B));
        g.fillRoundedRectangle (box, kCorner);
        g.setColour (autoRoot ? accentColour : juce::Colour (0xFF475569));
        g.drawRoundedRectangle (box, kCorner, autoRoot ? 1.0f : 0.5f);
        g.setColour (autoRoot ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.setFont (VoiceStyle::juraMedium (12.0f));
        g.drawText ("Auto", autoBounds, juce::Justification::centred);
    }

    // "Import .scl".
    const auto import = importBounds.toFloat();
    g.setColour (juce::Colour (0xFF1E293B));
    g.fillRoundedRectangle (import, kCorner);
    g.setColour (accentColour.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (import, kCorner, 1.0f);
    g.setColour (accentColour);
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText ("Import .scl", importBounds, juce::Justification::centred);
}

//==================================================================================================
void TuneDialog::mouseDown (const juce::MouseEvent& event)
{
    const float s = scale();
    const auto pos = event.getPosition();
    // mouseDrag calls follow whichever part was pressed, so an earlier drag is ended before this
    // press is judged.
    headerDrag.end();

    if (pos.y < px (kHeaderHeight, s))
    {
        headerDrag.begin (*this, event);
        return;
    }

    for (size_t i = 0; i < tabBounds.size(); ++i)
    {
        if (tabBounds[i].contains (pos))
        {
            selectTab ((int) i);
            return;
        }
    }

    if (listBounds.contains (pos))
    {
        const int row = rowAt (pos);

        if (row < 0)
            return;

        // rowAt found a row, so the tab's rows exist. The index is copied out because deleting
        // rebuilds them.
        const int index = (*rowsOfSelectedTab())[(size_t) row].index;

        if (customTabSelected())
        {
            const auto rowArea = rowBounds (row);
            const int box = px (26, s);
            const auto deleteBox = juce::Rectangle<int> (rowArea.getRight() - box, rowArea.getCentreY() - box / 2, box, box);

            // A right click deletes from anywhere in the row, a left click only on the cross.
            // Returning at once matters, since after the deletion the index may mean another
            // tuning.
            if (event.mods.isRightButtonDown() || deleteBox.contains (pos))
            {
                deleteTuning (index);
                return;
            }
        }

        selectRow (index);
        return;
    }

    if (showsAutoToggle() && autoBounds.contains (pos))
    {
        toggleAutoRoot();
        return;
    }

    if (importBounds.contains (pos))
        startImport();
}

void TuneDialog::mouseDrag (const juce::MouseEvent& event)
{
    headerDrag.follow (*this, event);
}

void TuneDialog::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto* rows = rowsOfSelectedTab();

    if (rows == nullptr || ! listBounds.contains (event.getPosition()))
        return;

    const float s = scale();
    const float contentHeight = (float) (px (rowHeight, s) * (int) rows->size());
    // The extra 4 covers the inset of 2 above the first row and leaves the same below the last. At
    // scale 1, 200 of rows in the list's 90 can scroll by 114; a list that fits cannot scroll.
    const float maxScroll = juce::jmax (0.0f, contentHeight - (float) listBounds.getHeight() + 4.0f * s);
    // Wheel up is a positive deltaY and lowers the offset, moving back to the first rows.
    scrollOffset = juce::jlimit (0.0f, maxScroll, scrollOffset - wheel.deltaY * 60.0f * s);
    repaint();
}

void TuneDialog::mouseMove (const juce::MouseEvent& event)
{
    const auto pos = event.getPosition();
    const bool onTab = std::any_of (tabBounds.begin(), tabBounds.end(), [pos] (const auto& r) { return r.contains (pos); });

    // Tests the same areas as mouseDown with the header first, so the cursor shows what a press
    // there would do.
    if (pos.y < px (kHeaderHeight, scale()))
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (onTab || listBounds.contains (pos) || (showsAutoToggle() && autoBounds.contains (pos)) || importBounds.contains (pos))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}
