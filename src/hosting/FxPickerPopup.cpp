/*
 * Shows a searchable list of entries in a call-out box and reports the one chosen. The entries
 * never change; each search edit recomputes `filtered`, a list of indexes into them, and paint()
 * lays those out as rowAreas. The mouse handlers test against rowAreas, so hits are resolved by
 * what was last painted. A click on a row and Return both end in pickEntry(), while the bottom
 * strip has its own callback.
 */
#include "hosting/FxPickerPopup.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

FxMixerPanel::FxPickerPopup::FxPickerPopup (std::vector<Entry> entriesToShow, bool deepScanDone)
    : entries (std::move (entriesToShow)), hasDeepScan (deepScanDone)
{
    const float s = uiScale();
    listTop = 40.0f * s;
    searchBox.setMultiLine (false);
    searchBox.setTextToShowWhenEmpty ("Search effects...", juce::Colour (0xff64748b));
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff060a12));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0));
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, ThemeStore::get().getAccent().withAlpha ((juce::uint8) 0xb2));
    searchBox.setFont (VoiceStyle::juraMedium (13));
    searchBox.addListener (this);
    addAndMakeVisible (searchBox);
    // The search text is still empty here, so this fills the list for the first paint.
    refilter();
    // Comes last because setSize() calls resized(), which places the search box. At a scale of 1.5
    // the popup is 408 by 522.
    setSize ((int) (272 * s), (int) (348 * s));
}

FxMixerPanel::FxPickerPopup::~FxPickerPopup()
{
    searchBox.removeListener (this);
}

float FxMixerPanel::FxPickerPopup::uiScale() const
{
    return Settings::get().getUiScale();
}

void FxMixerPanel::FxPickerPopup::refilter()
{
    filtered = FxMixerGeometry::filterPicker (entries, searchBox.getText());
}

// The list lies between the search box and the 40-unit footer, with a gap of 6 above the footer.
// At scale 1 and height 348 it is 348 - 40 - 6 - 40 = 262 high, from y 40 to 302. The lower limit
// of 0 covers a popup that has no size yet.
juce::Rectangle<float> FxMixerPanel::FxPickerPopup::getListArea() const
{
    const float s = uiScale();
    return { 0.0f, listTop, (float) getWidth(), std::max (0.0f, (float) getHeight() - 40 * s - 6 * s - listTop) };
}

// The upper 22 units of the footer; the hint text is drawn just below it. At scale 1 and height
// 348 it runs from y 308 to 330.
juce::Rectangle<float> FxMixerPanel::FxPickerPopup::browseStrip() const
{
    const float s = uiScale();
    return { 0.0f, (float) getHeight() - 40 * s, (float) getWidth(), 22 * s };
}

void FxMixerPanel::FxPickerPopup::dismiss()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

// The index counts in `entries`, not in `filtered`. One out of range does not cancel the pick: the
// callback then gets the fields of a default Entry.
void FxMixerPanel::FxPickerPopup::pickEntry (int index)
{
    const auto entry = index >= 0 && index < (int) entries.size() ? entries[(size_t) index] : Entry();
    // The entry and the callback are both local copies, because closing the box can end this
    // popup's life and the call below must not depend on its members.
    auto pick = onPick;
    dismiss();
    if (pick)
        pick (entry.path, entry.pluginClass);
}

void FxMixerPanel::FxPickerPopup::resized()
{
    const float s = uiScale();
    searchBox.setBounds ((int) (8 * s), (int) (8 * s), getWidth() - (int) (16 * s), (int) (26 * s));
    // Set again with the current scale, which may differ from the one the constructor saw.
    listTop = 40 * s;
}

void FxMixerPanel::FxPickerPopup::paint (juce::Graphics& g)
{
    using juce::Colour;
    const float s = uiScale(), W = (float) getWidth(), H = (float) getHeight();
    const int rowH = (int) (24 * s);
    const auto L = getListArea();
    const auto accent = ThemeStore::get().getAccent();

    g.fillAll (Colour (0xff0d1220));
    rowAreas.clear();

    for (size_t i = 0; i < filtered.size(); ++i)
    {
        const float y = listTop - (float) scrollOffset + (float) i * (float) rowH;
        const juce::Rectangle<float> row { 6 * s, y, W - 12 * s, (float) rowH };
        // Added before off-screen rows are skipped, so rowAreas[i] keeps matching filtered[i].
        // Clipping to the list means that a part scrolled under the search box or the footer
        // cannot be hit.
        rowAreas.push_back (row.getIntersection (L));
        if (! (y + (float) rowH > listTop - 2 && y < H))
            continue;

        const auto& entry = entries[(size_t) filtered[i]];
        const bool hovered = (int) i == hoverRow;
        // The first row is faintly lit even without the mouse, since it is the one Return takes.
        if (hovered || i == 0)
        {
            g.setColour (hovered ? accent.withAlpha ((juce::uint8) 0x2e) : Colour (0x10ffffff));
            g.fillRoundedRectangle (row, 4 * s);
        }
        g.setFont (VoiceStyle::juraMedium (12));
        g.setColour (entry.categorised ? (hovered ? juce::Colours::white : Colour (0xffe2e8f0)) : Colour (0xff8a97a8));
        g.drawText (entry.name, (int) (6 * s + 8 * s), (int) y, (int) (W - 12 * s - 40 * s), rowH,
                    juce::Justification::centredLeft, true);
        g.setFont (VoiceStyle::juraMedium (8.5f));
        g.setColour (Colour (0xff64748b));
        if (! entry.categorised)
            g.drawText ("?", (int) (W - 6 * s - 18 * s), (int) y, (int) (12 * s), rowH, juce::Justification::centred, true);
        if (i == 0)
            g.drawText ("Enter", (int) (W - 6 * s - 46 * s), (int) y, (int) (38 * s), rowH,
                        juce::Justification::centredRight, true);
    }

    if (filtered.empty())
    {
        g.setFont (VoiceStyle::juraMedium (11));
        g.setColour (Colour (0xff64748b));
        const int y = (int) (8 * s + listTop);
        // The "found none" text needs both an empty list and an empty search; otherwise the search
        // is what left nothing to show.
        if (searchBox.getText().trim().isNotEmpty() || ! entries.empty())
            g.drawText ("No matches", 0, y, getWidth(), (int) (20 * s), juce::Justification::centred, true);
        else
        {
            g.drawText ("No " + noun + " found", 0, y, getWidth(), (int) (20 * s), juce::Justification::centred, true);
            if (! hasDeepScan)
                g.drawText ("Run Deep Scan in the Synth tab", 0, (int) (26 * s + listTop), getWidth(), (int) (20 * s),
                            juce::Justification::centred, true);
        }
    }

    // Painted after the rows, whose drawing is not clipped, so that it covers any row running past
    // the end of the list.
    g.setColour (Colour (0xff0a0e18));
    g.fillRect (0.0f, L.getBottom(), W, H - L.getBottom());
    g.setFont (VoiceStyle::juraMedium (11.5f));
    g.setColour (browseHover ? juce::Colours::white : Colour (0xff94a3b8));
    g.drawText ("Browse for effect...", browseStrip().toNearestInt(), juce::Justification::centred, true);
    g.setFont (VoiceStyle::juraMedium (8.5f));
    g.setColour (Colour (0xff4a5568));
    g.drawText ("? = uncategorized. Deep Scan sorts effects from synths.", 0, (int) (H - 40 * s + 22 * s + 1), getWidth(),
                (int) (12 * s), juce::Justification::centred, true);
}

void FxMixerPanel::FxPickerPopup::mouseMove (const juce::MouseEvent& e)
{
    int row = -1;
    for (size_t i = 0; i < rowAreas.size(); ++i)
        if (rowAreas[i].contains (e.position))
        {
            row = (int) i;
            break;
        }
    const bool overBrowse = browseStrip().contains (e.position);
    // Repaints only when the highlight changes, not on each movement of the mouse.
    if (row != hoverRow || overBrowse != browseHover)
    {
        hoverRow = row;
        browseHover = overBrowse;
        repaint();
    }
}

void FxMixerPanel::FxPickerPopup::mouseDown (const juce::MouseEvent& e)
{
    if (browseStrip().contains (e.position))
    {
        // Copied before closing for the same reason as in pickEntry().
        auto browse = onBrowse;
        dismiss();
        if (browse)
            browse();
        return;
    }
    // Both limits are needed: a search edit can change `filtered` before the next paint rebuilds
    // rowAreas.
    for (size_t i = 0; i < rowAreas.size() && i < filtered.size(); ++i)
        if (rowAreas[i].contains (e.position))
            return pickEntry (filtered[i]);
}

void FxMixerPanel::FxPickerPopup::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Turning the wheel up gives a positive deltaY and lowers the offset: 0.5 moves the list by 45
    // pixels. The result is then held between 0 and the furthest scroll for the filtered rows.
    const int wanted = scrollOffset - (int) (wheel.deltaY * 90.0f);
    scrollOffset = juce::jlimit (0, FxMixerGeometry::pickerMaxScroll ((int) filtered.size(), uiScale(),
                                                                     getListArea().getHeight()), std::max (0, wanted));
    repaint();
}

bool FxMixerPanel::FxPickerPopup::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        dismiss();
        return true;
    }
    // Reported as unused, so that the key can travel on to a parent component.
    return false;
}

void FxMixerPanel::FxPickerPopup::textEditorTextChanged (juce::TextEditor&)
{
    // The old offset could lie beyond the end of a shorter result.
    scrollOffset = 0;
    refilter();
    repaint();
}

void FxMixerPanel::FxPickerPopup::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (! filtered.empty())
        pickEntry (filtered.front());
}

void FxMixerPanel::FxPickerPopup::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    dismiss();
}

void FxMixerPanel::FxPickerPopup::visibilityChanged()
{
    // Focus can only be taken while the popup is on screen. That may come about by becoming
    // visible or by being added to a parent, so parentHierarchyChanged() tries too.
    if (isVisible() && isShowing())
        searchBox.grabKeyboardFocus();
}

void FxMixerPanel::FxPickerPopup::parentHierarchyChanged()
{
    if (isShowing())
        searchBox.grabKeyboardFocus();
}
