// The synth page as the synth browser: the control row, the four tier lists and what the scans,
// the search box and clicks on rows and guide buttons do. The page never scans itself: it asks
// the processor's scanner, whose threads report back on the message thread through a safe pointer.

#include "hosting/scan/HostedPluginEditor.h"

#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/SynthBrowserRows.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
using SafePage = juce::Component::SafePointer<HostedPluginEditor>;

// The fixed look of one tier panel. The strings are literals, so the bare pointers stay valid for
// the whole run.
struct TierLook
{
    const char* caption;
    const char* warning;
    juce::uint32 colour;
    float rowHeight, nameFontSize;
};

// Copies a look into a panel. The accent of the list is taken from the panel's tier colour, so a
// tier's colour is given once and the two cannot differ at set-up.
void configure (TierPanel& panel, const TierLook& look)
{
    panel.caption = look.caption;
    panel.warning = look.warning;
    panel.tierColour = juce::Colour (look.colour);
    panel.list.accentColour = panel.tierColour;
    panel.list.rowHeight = look.rowHeight;
    panel.list.nameFontSize = look.nameFontSize;
}

/** The file-name part of a row's path; plain text (the sampler's marker) has no folder part. */
juce::String fileNamePart (const juce::String& path)
{
    // juce::File expects an absolute path, so only such a path goes through it; "/a/Synth.vst3"
    // gives "Synth.vst3".
    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getFileName();

    // With no slash in the text, fromLastOccurrenceOf hands back the whole string, so a bare
    // marker comes through unchanged; "x/marker" gives "marker".
    return path.fromLastOccurrenceOf ("/", false, false);
}
} // namespace

//==================================================================================================
void HostedPluginEditor::initialiseBrowser()
{
    quickScanButton.setButtonText ("Quick Scan");
    deepScanButton.setButtonText ("Deep Scan");
    helpButton.setButtonText ("?");
    helpButton.setTooltip ("Synth Browser Help");
    browseButton.setButtonText ("Browse...");
    gearButton.setTooltip ("Settings - manage VST scan paths");

    // Buttons keep a plain pointer to their look and feel. The looks are members of the page
    // declared after the buttons and so destroyed before them, which is why shutDownBrowser has to
    // clear these pointers.
    quickScanButton.setLookAndFeel (&quickScanLF);
    deepScanButton.setLookAndFeel (&deepScanLF);
    helpButton.setLookAndFeel (&browseLF);
    browseButton.setLookAndFeel (&browseLF);
    gearButton.setLookAndFeel (&gearLF);

    // A press of the button forces a fresh scan past the cache; runFirstShowRule passes false
    // instead.
    quickScanButton.onClick = [this] { startQuickScan (true); };
    deepScanButton.onClick = [this] { confirmDeepScan(); };
    helpButton.onClick = [this] { if (onHelp) onHelp(); };
    browseButton.onClick = [this] { if (onBrowse) onBrowse(); };
    gearButton.onClick = [this] { if (onScanPathsMenu) onScanPathsMenu(); };

    // A press is enough: the page may change under the mouse before it is released.
    for (auto* button : { &quickScanButton, &deepScanButton, &helpButton, &browseButton, &gearButton })
        button->setTriggeredOnMouseDown (true);

    addAndMakeVisible (quickScanButton);
    addAndMakeVisible (deepScanButton);
    addAndMakeVisible (helpButton);
    addAndMakeVisible (browseButton);
    addAndMakeVisible (gearButton);

    configure (mpePanel, { "MPE COMPATIBLE", "", 0xFF22C55E, 44.0f, 20.0f });
    configure (basicPanel, { "BASIC MIDI ONLY", "", 0xFFF59E0B, 40.0f, 18.0f });
    configure (unknownPanel, { "UNKNOWN", "WARNING: loading an unknown synth could crash your DAW", 0xFF64748B, 34.0f, 15.0f });
    configure (incompatiblePanel, { "NOT COMPATIBLE / EFFECTS", "", 0xFFEF4444, 34.0f, 15.0f });

    // The four lists share the same two handlers, so the page treats a click alike in every tier,
    // the incompatible one included.
    for (auto* panel : { &mpePanel, &basicPanel, &unknownPanel, &incompatiblePanel })
    {
        panel->list.onRowClick = [this] (const juce::String& path, const juce::String& pluginClass) { handleRowClick (path, pluginClass); };
        panel->list.onGuideClick = [this] (const ScanResult& row, const juce::String& text) { showGuide (row, text); };
        addAndMakeVisible (*panel);
    }
}

// The destructor calls this while the scanner pointer is still set, because the scanner's callback
// has to be cleared through it. Setting the pointer to null first would skip that step.
void HostedPluginEditor::shutDownBrowser()
{
    if (scanner != nullptr)
        scanner->setOnCompatListMerged (nullptr);

    for (auto* button : { &quickScanButton, &deepScanButton, &helpButton, &browseButton, &gearButton })
        button->setLookAndFeel (nullptr);

    // The dialogs are children of the page with callbacks into it, so they go while the page's
    // members are still alive.
    deepScanDialog.reset();
    mpeGuide.reset();
}

// Brings the search box in line with the page's visibility. Calling it again in the same state
// changes nothing: a hidden page without a box and a visible page with one both return early.
void HostedPluginEditor::followSearchBoxToPage()
{
    if (! isVisible())
    {
        if (searchBox != nullptr)
        {
            // The text has to be saved before the box is deleted. While a box exists it holds the
            // current text and searchText may be out of date; rebuildSynthList chooses between
            // them the same way.
            searchText = searchBox->getText();
            searchBox.reset();
        }

        return;
    }

    if (searchBox != nullptr)
        return;

    searchBox = std::make_unique<juce::TextEditor>();
    auto& box = *searchBox;
    box.setMultiLine (false);
    box.setFont (juce::Font (12.0f));
    box.applyFontToAllText (juce::Font (12.0f));
    box.setTextToShowWhenEmpty ("Search plugins...", juce::Colour (0xFF64748B));
    box.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0B1018));
    box.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFE2E8F0));
    box.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF2A3648));
    box.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xB222C55E));
    // The saved text is put back without a notification and before onTextChange is set, so making
    // the box does not rebuild the lists.
    box.setText (searchText, false);
    box.onTextChange = [this] { rebuildSynthList(); };
    box.onEscapeKey = [this]
    {
        // clear() sends no text change, so the lists are rebuilt by hand to show the unfiltered
        // rows again.
        searchBox->clear();
        rebuildSynthList();
    };

    // Between the help and browse buttons, where the keyboard's focus order expects it.
    addChildComponent (box, getIndexOfChildComponent (&browseButton));
    // The box may be made while the browser is hidden behind a hosted editor or the loading
    // screen, so it takes the remembered state rather than just showing.
    box.setVisible (browserVisible);

    // The new box has no bounds yet. With a hosted editor installed the browser is not on show,
    // and its layout can wait until setBrowserVisible shows it.
    if (hostedEditor == nullptr)
        layoutBrowser();
}

void HostedPluginEditor::setBrowserVisible (bool shouldBeVisible)
{
    // Remembered as well as applied, because the search box may not exist now and reads this flag
    // when it is made.
    browserVisible = shouldBeVisible;

    for (auto* widget : std::initializer_list<juce::Component*> { &quickScanButton, &deepScanButton, &helpButton,
                                                                  &browseButton, &gearButton, &mpePanel, &basicPanel,
                                                                  &unknownPanel, &incompatiblePanel })
        widget->setVisible (shouldBeVisible);

    if (searchBox != nullptr)
        searchBox->setVisible (shouldBeVisible);

    if (shouldBeVisible)
        resized();
}

//==================================================================================================
HostedPluginEditor::BrowserLayout HostedPluginEditor::computeBrowserLayout() const
{
    const float s = SynthListBox::scale();
    BrowserLayout l;
    l.cardWidth = juce::jmin (static_cast<int> (1040.0f * s), getWidth() - static_cast<int> (32.0f * s));
    l.cardX = (getWidth() - l.cardWidth) / 2;
    const int available = getHeight() - static_cast<int> (16.0f * s);
    l.cardHeight = juce::jmin (static_cast<int> (820.0f * s), available);
    // Two fifths of the spare height go above the card, so it sits a little over the middle. With
    // 884 available and a card of 820, the spare 64 gives 128 / 5 = 25, plus the margin of 8. A
    // page too low for the full card has no spare height and keeps just the margin.
    l.cardTop = juce::jmax (0, 2 * (available - l.cardHeight) / 5) + static_cast<int> (8.0f * s);
    l.controlsY = l.cardTop + static_cast<int> (54.0f * s);
    l.listTop = l.controlsY + static_cast<int> (36.0f * s);
    l.cardBottom = l.cardTop + l.cardHeight;
    return l;
}

// Places the control row and the two by two grid of tier panels. Left-hand buttons are measured
// from the card's left edge, browse and gear from its right edge, and the search box takes what
// remains between them. On the 1200 pixel page at scale 1 it runs from x 288 for 688 pixels, up to
// 10 before the browse button at 986.
void HostedPluginEditor::layoutBrowser()
{
    const float s = SynthListBox::scale();
    const auto l = computeBrowserLayout();
    const int h = static_cast<int> (26.0f * s);
    const int g = static_cast<int> (10.0f * s);
    const int X = l.cardX, W = l.cardWidth, R = l.controlsY;

    quickScanButton.setBounds (X, R, static_cast<int> (82.0f * s), h);
    deepScanButton.setBounds (X + static_cast<int> (86.0f * s), R, static_cast<int> (82.0f * s), h);
    helpButton.setBounds (X + static_cast<int> (172.0f * s), R, h, h);
    browseButton.setBounds (X + W - static_cast<int> (134.0f * s), R, static_cast<int> (100.0f * s), h);
    gearButton.setBounds (X + W - static_cast<int> (30.0f * s), R, static_cast<int> (30.0f * s), h);

    // However narrow the page, the search box keeps room for a few letters.
    const int searchX = X + static_cast<int> (172.0f * s) + h + g;
    if (searchBox != nullptr)
        searchBox->setBounds (searchX, R, juce::jmax (static_cast<int> (90.0f * s), browseButton.getX() - searchX - g), h);

    const int column = (W - g) / 2;
    const int listHeight = l.cardBottom - l.listTop;
    // The upper row gets 55 percent of the list height and gives up the gap below it. With 730
    // pixels, upper is 401: the top panels are 391 high, the lower ones start 401 down and take
    // the other 329, so truncation loses no pixel at the card's bottom.
    const int upper = static_cast<int> (listHeight * 0.55);
    mpePanel.setBounds (X, l.listTop, column, upper - g);
    basicPanel.setBounds (X + column + g, l.listTop, column, upper - g);
    unknownPanel.setBounds (X, l.listTop + upper, column, listHeight - upper);
    incompatiblePanel.setBounds (X + column + g, l.listTop + upper, column, listHeight - upper);
}

void HostedPluginEditor::paintBrowserCard (juce::Graphics& g)
{
    const float s = SynthListBox::scale();
    const auto l = computeBrowserLayout();
    // The background reaches 16 pixels past the content at each side and 14 above and below, at
    // any scale. On a narrow page at scale 1 the content is 32 less than the page, so the
    // background just meets both edges.
    const juce::Rectangle<float> card ((float) (l.cardX - 16), (float) (l.cardTop - 14), (float) (l.cardWidth + 32),
                                       (float) (l.cardBottom - l.cardTop + 28));

    g.setColour (juce::Colour (0x2C101724));
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (juce::Colour (0x40334155));
    g.drawRoundedRectangle (card.reduced (0.5f), 10.0f, 1.0f);
    g.setColour (juce::Colour (0x10FFFFFF));
    g.fillRect (juce::Rectangle<float> (card.getX() + 10.0f, card.getY(), card.getWidth() - 20.0f, 1.0f));

    g.setColour (juce::Colour (0xFFF1F5F9));
    g.setFont (VoiceStyle::juraSemiBold (20.0f));
    g.drawText ("Synth Browser", l.cardX, l.cardTop, l.cardWidth, static_cast<int> (26.0f * s), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xFF64748B));
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText ("Click any synth to load it. Click the ? button for a synth-specific guide.", l.cardX,
                l.cardTop + static_cast<int> (28.0f * s), l.cardWidth, static_cast<int> (16.0f * s),
                juce::Justification::centred, true);
}

//==================================================================================================
void HostedPluginEditor::runFirstShowRule()
{
    // Only a page on show: a hidden page (or one being closed) must not start a scan.
    if (scanner == nullptr || ! isVisible() || ! mpePanel.list.rows.isEmpty())
        return;

    // The order matters: results the scanner already holds win, and the cache is read only when
    // there are none.
    if (scanner->hasResults() || scanner->loadScanResultsCache())
    {
        rebuildSynthList();
        return;
    }

    // Fills the lists with what there is before the scan starts, so the page is not left waiting;
    // quickScanFinished rebuilds them later.
    rebuildSynthList();
    startQuickScan (false);
}

// Fills all four lists from a copy of the scanner's results, filtered by the search text. It runs
// after scans, on typing and on first show. Without a scanner it still builds, from an empty
// result list.
void HostedPluginEditor::rebuildSynthList()
{
    const auto rows = SynthBrowserRows::build (scanner != nullptr ? scanner->copyResults() : juce::Array<ScanResult>(),
                                               searchBox != nullptr ? searchBox->getText() : searchText);
    mpePanel.setRows (rows.mpe);
    basicPanel.setRows (rows.basic);
    unknownPanel.setRows (rows.unknown);
    incompatiblePanel.setRows (rows.incompatible);
    resized();
    repaint();
}

//==================================================================================================
void HostedPluginEditor::startQuickScan (bool force)
{
    if (scanner == nullptr || quickScanRunning)
        return;

    // The running state is set before the scanner is asked, because a refusal calls
    // quickScanFinished at once, and that has to be what clears it. Set afterwards, the flag would
    // stay on and block later scans.
    quickScanRunning = true;
    quickScanButton.setButtonText ("Scanning...");
    quickScanButton.setEnabled (false);

    // The scanner joins only a finished thread; a scan another page started makes this one
    // report back at once instead.
    if (! scanner->startQuickScan (force, [safe = SafePage (this)] { if (auto* page = safe.getComponent()) page->quickScanFinished(); }))
        quickScanFinished();
}

void HostedPluginEditor::quickScanFinished()
{
    quickScanRunning = false;
    quickScanButton.setButtonText ("Quick Scan");
    // A deep scan may start while a quick one runs, and it keeps this button disabled. If the
    // quick scan ends first, the button stays off until deepScanFinished turns it on.
    quickScanButton.setEnabled (! deepScanRunning);
    rebuildSynthList();
}

void HostedPluginEditor::confirmDeepScan()
{
    if (scanner == nullptr || deepScanRunning)
        return;

    // A second press while the question is open replaces the dialog, so there is at most one.
    if (deepScanDialog != nullptr)
        removeChildComponent (deepScanDialog.get());

    deepScanDialog = std::make_unique<ConfirmDialog> (
        "Deep Scan?", "Searches every VST3 directory for installed plugins. On a large collection this can take a few minutes.",
        "Scan", false, "Cancel");

    deepScanDialog->onResult = [this, safe = SafePage (this)] (bool confirmed)
    {
        // This test comes before any use of a member, because the captured this is no use once the
        // page is gone.
        if (safe == nullptr)
            return;

        // The dialog is still running its own callback here, so it is handed to the asynchronous
        // delete instead of being reset on the spot.
        removeChildAndDeleteAsync (deepScanDialog);

        // The answer can come long after the question, so the scanner and the running flag are
        // checked again. startDeepScan relies on this, as it uses the scanner without a test of
        // its own.
        if (confirmed && scanner != nullptr && ! deepScanRunning)
            startDeepScan();
    };

    addAndMakeVisible (*deepScanDialog);
    deepScanDialog->setBounds (getLocalBounds());
    deepScanDialog->toFront (true);

    // Keyboard focus can only be taken by a component that is really on screen, hence the test.
    if (deepScanDialog->isShowing())
        deepScanDialog->grabKeyboardFocus();
}

void HostedPluginEditor::startDeepScan()
{
    deepScanRunning = true;
    deepScanButton.setButtonText ("Scanning...");
    deepScanButton.setEnabled (false);
    // The quick scan is locked out for the length of a deep scan, though a quick scan already
    // running carries on.
    quickScanButton.setEnabled (false);

    // A deep scan still running from a page closed meanwhile leaves this one nothing to wait for.
    if (! scanner->startDeepScan ([safe = SafePage (this)] { if (auto* page = safe.getComponent()) page->deepScanFinished(); }))
        deepScanFinished();
}

void HostedPluginEditor::deepScanFinished()
{
    deepScanRunning = false;
    deepScanButton.setButtonText ("Deep Scan");
    deepScanButton.setEnabled (true);
    // A quick scan begun before the deep one may still be running, and then its own finish enables
    // the button.
    quickScanButton.setEnabled (! quickScanRunning);
    rebuildSynthList();
}

//==================================================================================================
void HostedPluginEditor::handleRowClick (const juce::String& path, const juce::String& pluginClass)
{
    if (path.isEmpty())
    {
        if (onLoadBuiltInSynth)
            onLoadBuiltInSynth();

        return;
    }

    if (fileNamePart (path) == kSamplerSentinel)
    {
        if (onLoadBuiltInSampler)
            onLoadBuiltInSampler();

        return;
    }

    // A plug-in removed since the scan is not offered to the host.
    if (juce::File::isAbsolutePath (path) && juce::File (path).exists() && onLoadPlugin)
        onLoadPlugin (path, pluginClass);
}

// Opens the guide for one row over the whole page. A guide already open is taken off and replaced,
// so there is at most one.
void HostedPluginEditor::showGuide (const ScanResult& row, const juce::String& text)
{
    if (mpeGuide != nullptr)
        removeChildComponent (mpeGuide.get());

    mpeGuide = std::make_unique<MpeGuideDialog> (row.name, text);
    // Closing comes from inside the guide, so as with the deep scan dialog its deletion is put off
    // until its callback has returned.
    mpeGuide->onClose = [this] { removeChildAndDeleteAsync (mpeGuide); };
    addAndMakeVisible (*mpeGuide);
    mpeGuide->setBounds (getLocalBounds());

    if (mpeGuide->isShowing())
        mpeGuide->grabKeyboardFocus();
}
