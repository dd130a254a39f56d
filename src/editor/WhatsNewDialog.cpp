#include "editor/WhatsNewDialog.h"

#include "editor/NewsStore.h"
#include "editor/WhatsNewNewsContent.h"
#include "editor/WhatsNewNotesContent.h"
#include "platform/WebBrowserSeam.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
float scale()
{
    return VoiceStyle::uiScale();
}

int scaledInt (float measure)
{
    return static_cast<int> (measure * scale());
}

std::vector<bool> unseenFlags (const std::vector<NewsEntry>& entries, const Settings& settings)
{
    std::vector<bool> flags;

    for (const auto& entry : entries)
        flags.push_back (! settings.seenNewsIds.contains (entry.id));

    return flags;
}
} // namespace

WhatsNewDialog::Services WhatsNewDialog::Services::processWide()
{
    return { NewsStore::getInstance(), Settings::get(), WebBrowserSeam::system() };
}

WhatsNewDialog::WhatsNewDialog (bool preferNews, const juce::String& versionText, Services servicesToUse)
    : services (servicesToUse),
      headerHeight (scaledInt (46.0f)),
      tabHeight (scaledInt (27.0f)),
      footerHeight (scaledInt (62.0f)),
      version (versionText)
{
    setWantsKeyboardFocus (true);

    // Which entries are new is taken before the dialog marks them seen, so that their cards can
    // still say so while the dialog is open.
    auto entries = services.store.copyEntries();
    auto isNew = unseenFlags (entries, services.settings);
    const bool hasNews = ! entries.empty();

    newsContent = std::make_unique<NewsContent> (std::move (entries), std::move (isNew), services.browser);
    notesContent = std::make_unique<NotesContent> (version, services.store.copyReleaseNotes (version));

    auto setUp = [this] (juce::Viewport& viewport, juce::Component& list) {
        viewport.setViewedComponent (&list, false);
        viewport.setScrollBarsShown (true, false);
        viewport.setScrollBarThickness (scrollBarThickness);
        viewport.setLookAndFeel (&scrollLnF);
        viewport.getVerticalScrollBar().setLookAndFeel (&scrollLnF);
        addChildComponent (viewport);
    };

    setUp (newsViewport, *newsContent);
    setUp (notesViewport, *notesContent);

    activeTab = preferNews && hasNews ? newsTabIndex : notesTabIndex;
    showTab();
}

WhatsNewDialog::~WhatsNewDialog()
{
    for (auto* viewport : { &newsViewport, &notesViewport })
    {
        viewport->getVerticalScrollBar().setLookAndFeel (nullptr);
        viewport->setLookAndFeel (nullptr);
        viewport->setViewedComponent (nullptr, false);
    }

    newsContent.reset();
    notesContent.reset();
}

//==============================================================================
juce::Rectangle<float> WhatsNewDialog::getCardBounds() const
{
    const float s = scale();
    const float w = std::min (680.0f * s, 0.92f * static_cast<float> (getWidth()));
    const float h = std::min (560.0f * s, 0.92f * static_cast<float> (getHeight()));
    return { (static_cast<float> (getWidth()) - w) * 0.5f, (static_cast<float> (getHeight()) - h) * 0.5f, w, h };
}

juce::Rectangle<float> WhatsNewDialog::getTabBounds (int tab) const
{
    const float s = scale();
    const auto card = getCardBounds();
    return { card.getX() + 20.0f * s + static_cast<float> (tab) * (116.0f * s + 6.0f * s),
             card.getY() + static_cast<float> (headerHeight) - 5.0f * s, 116.0f * s, static_cast<float> (tabHeight) };
}

juce::Rectangle<float> WhatsNewDialog::getCloseIconBounds() const
{
    const float s = scale();
    const auto card = getCardBounds();
    return { card.getRight() - 38.0f * s, card.getY() + 11.0f * s, 27.0f * s, 27.0f * s };
}

juce::Rectangle<float> WhatsNewDialog::getCloseButtonBounds() const
{
    const float s = scale();
    const auto card = getCardBounds();
    return { card.getRight() - 96.0f * s, card.getBottom() - 46.0f * s, 78.0f * s, 28.0f * s };
}

juce::Rectangle<float> WhatsNewDialog::getStartupToggleBounds() const
{
    const float s = scale();
    const auto card = getCardBounds();
    return { card.getX() + 20.0f * s, card.getBottom() - 44.0f * s, 13.0f * s, 13.0f * s };
}

juce::Rectangle<float> WhatsNewDialog::getStartupToggleClickArea() const
{
    const auto box = getStartupToggleBounds();
    return { box.getX() - 4.0f, box.getY() - 4.0f, 240.0f * scale(), box.getHeight() + 8.0f };
}

WhatsNewDialog::Control WhatsNewDialog::hitTestControls (juce::Point<float> point) const
{
    if (getCloseIconBounds().contains (point))          return closeIcon;
    if (getCloseButtonBounds().contains (point))        return closeButton;
    if (getStartupToggleClickArea().contains (point))   return startupToggle;
    if (getTabBounds (newsTabIndex).contains (point))   return newsTab;
    if (getTabBounds (notesTabIndex).contains (point))  return notesTab;
    return none;
}

//==============================================================================
void WhatsNewDialog::showTab()
{
    newsViewport.setVisible (activeTab == newsTabIndex);
    notesViewport.setVisible (activeTab == notesTabIndex);

    if (activeTab == newsTabIndex)
        services.store.markAllSeen();
}

void WhatsNewDialog::close()
{
    // Escape pressed twice before the owner took the dialog away must not close it twice.
    if (closed)
        return;

    closed = true;
    services.store.markAllSeen();
    setLastSeenWhatsNewVersion (services.settings, version);

    if (onClose != nullptr)
        onClose();
}

juce::String WhatsNewDialog::getStatusWord() const
{
    return services.store.hasReleaseNotes() ? "Synced" : "Offline";
}

bool WhatsNewDialog::showsUnseenDot() const
{
    return activeTab != newsTabIndex && services.store.countUnseen() > 0;
}

//==============================================================================
void WhatsNewDialog::pointerMoved (juce::Point<float> point)
{
    const auto control = hitTestControls (point);

    if (control == hovered)
        return;

    hovered = control;
    setMouseCursor (control != none ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void WhatsNewDialog::pointerExited()
{
    if (hovered == none)
        return;

    hovered = none;
    repaint();
}

void WhatsNewDialog::pointerPressed (juce::Point<float> point)
{
    switch (const auto control = hitTestControls (point))
    {
        case newsTab:
        case notesTab:
            activeTab = control - newsTab;
            showTab();
            repaint();
            break;

        case startupToggle:
            services.settings.showWhatsNewOnStartup = ! services.settings.showWhatsNewOnStartup;
            services.settings.save();
            repaint();
            break;

        case closeButton:
        case closeIcon:
            close();
            break;

        case none:
            if (! getCardBounds().contains (point))
                close();
            break;
    }
}

void WhatsNewDialog::mouseMove (const juce::MouseEvent& event)  { pointerMoved (event.position); }
void WhatsNewDialog::mouseExit (const juce::MouseEvent&)        { pointerExited(); }
void WhatsNewDialog::mouseDown (const juce::MouseEvent& event)  { pointerPressed (event.position); }

bool WhatsNewDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;

    close();
    return true;
}

void WhatsNewDialog::resized()
{
    const auto card = getCardBounds();
    const float top = card.getY() + static_cast<float> (headerHeight + tabHeight + 12);
    const float height = std::max (40.0f, card.getBottom() - static_cast<float> (footerHeight) - top);
    const auto area = juce::Rectangle<float> (card.getX() + 20.0f, top, card.getWidth() - 40.0f, height).toNearestInt();

    newsViewport.setBounds (area);
    notesViewport.setBounds (area);

    const int listWidth = area.getWidth() - 10;
    newsContent->layoutForWidth (listWidth);
    notesContent->layoutForWidth (listWidth);
}

//==============================================================================
void WhatsNewDialog::SlimScrollLnF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width,
                                                   int height, bool isVertical, int thumbStart, int thumbSize,
                                                   bool isMouseOver, bool isMouseDown)
{
    if (thumbSize < 1)
        return;

    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto track = isVertical ? area.reduced (2.0f, 0.0f) : area.reduced (0.0f, 2.0f);
    const float thickness = isVertical ? area.getWidth() : area.getHeight();

    g.setColour (juce::Colour (0x0affffff));
    g.fillRoundedRectangle (track, thickness * 0.5f);

    const auto thumb = isVertical ? track.withY (static_cast<float> (thumbStart)).withHeight (static_cast<float> (thumbSize))
                                  : track.withX (static_cast<float> (thumbStart)).withWidth (static_cast<float> (thumbSize));
    const auto accent = ThemeStore::get().getAccent();
    g.setColour (isMouseDown ? accent : isMouseOver ? accent.withAlpha (static_cast<juce::uint8> (0xbf))
                                                    : juce::Colour (0xff3d4a5c));
    g.fillRoundedRectangle (thumb, (isVertical ? thumb.getWidth() : thumb.getHeight()) * 0.5f);
}
