// The banner: the roll's two-line notice, shown large in the middle of the roll and rising slowly
// while it fades out over about six seconds. Code all over the program reports through
// showBanner; the editor window's tick runs the fade (also while the roll's own timer is stopped).
// The drawing is the paint pass's (PianoRollEditorBadges.cpp).

#include "roll/view/PianoRollEditor.h"

namespace
{
// At the editor window's 33 ms tick a banner lives 182 steps (about 6 s) and rises about 73 px.
constexpr float kBannerFadePerStep = 0.0055f;
constexpr float kBannerRisePerStep = 0.4f;
} // namespace

void PianoRollEditor::showBanner (const juce::String& title, const juce::String& detail)
{
    // A banner shown over another replaces it and starts its own fade from the beginning.
    notices.bannerLine1 = title;
    notices.bannerLine2 = detail;
    notices.bannerActive = true;
    notices.bannerAlpha = 1.0f;
    notices.bannerRise = 0.0f;
    repaintRoll();
}

void PianoRollEditor::showStuckNotesBanner()
{
    showBanner ("Stuck notes detected", "Press ESC to kill all notes");
}

void PianoRollEditor::showMaxPolyphonyBanner()
{
    showBanner ("Max polyphony reached (15 voices)",
                "Some notes may be cut off -- reduce overlapping notes at the playhead");
}

void PianoRollEditor::showOutputDisabledBanner()
{
    showBanner ("Output is disabled", "Right-click the loop bar to re-enable output");
}

void PianoRollEditor::showPauseDawBanner()
{
    showBanner ("Pause the DAW to use plugin playback", "Drag the playhead to set a start location");
}

void PianoRollEditor::fadeBanner()
{
    if (! notices.bannerActive)
        return;

    notices.bannerRise += kBannerRisePerStep;
    notices.bannerAlpha -= kBannerFadePerStep;

    // The lines stay stored: the next banner replaces them.
    if (notices.bannerAlpha <= 0.0f)
    {
        notices.bannerAlpha = 0.0f;
        notices.bannerActive = false;
    }

    repaintRoll();
}
