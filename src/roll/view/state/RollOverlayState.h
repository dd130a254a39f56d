#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The picture laid under the grid (IMAGE panel): placed at a beat and pitch, scaled with the zoom
    relative to the zoom at which it was placed. */
struct RollImageOverlayState
{
    juce::Image backgroundImage;
    /** The picture's size in its file, which it is drawn at: a large picture is decoded smaller
        than that. Empty: the image's own size. */
    juce::Point<int> backgroundImageSize;
    bool hasBackgroundImage = false;
    float imageOpacity = 0.5f;
    float imageBeat = 0.0f;
    float imagePitch = 60.0f;
    float imageScaleW = 1.0f;
    float imageScaleH = 1.0f;
    bool imageLocked = true;
    float imageZoomX = 2.0f;
    float imageZoomY = 5.12f;

    struct Frame
    {
        juce::Image image;
        int durationMs = 0;
    };

    /** The frames of an animated picture, in order, and where its animation stands. */
    std::vector<Frame> backgroundImageFrames;
    int backgroundFrameIndex = 0;
    double backgroundFrameElapsedMs = 0.0;
    juce::uint32 backgroundFrameLastMs = 0;

    /** The IMAGE panel as last painted, for the presses: all empty while it is not drawn, so a
        press there reaches the notes. Sliders: Opacity, Position X, Position Y, Scale W, Scale H. */
    juce::Rectangle<float> panelRect;
    std::array<juce::Rectangle<float>, 5> sliderRects;
    juce::Rectangle<float> lockRect, clearRect;
    float panelWidth = 0.0f;

    void clearPanelRects() noexcept
    {
        panelRect = lockRect = clearRect = {};
        sliderRects = {};
        panelWidth = 0.0f;
    }
};

/** The two-line banner other parts of the program report through, the short status text, and the
    hit areas of the buttons and boxes drawn with the notices. */
struct RollNoticeState
{
    bool bannerActive = false;
    /** 1 when shown, falling to 0 as it fades. */
    float bannerAlpha = 0.0f;
    /** How far in pixels the banner has risen above its resting place. */
    float bannerRise = 0.0f;
    juce::String bannerLine1, bannerLine2;

    /** Stored every frame, also while the buttons are hidden under the help overlay. */
    juce::Rectangle<float> linkButtonRect, helpButtonRect;
    /** The cancel button of the scan progress box; empty while the box is not drawn. */
    juce::Rectangle<float> scanCancelRect;
    /** Empty while the computer-keyboard warning is hidden. */
    juce::Rectangle<float> keyboardWarningRect;

    /** Shown until the millisecond counter reaches statusMessageUntilMs. */
    juce::String statusMessage;
    juce::uint32 statusMessageUntilMs = 0;
};

/** The live voice pitch drawn over the roll while singing. */
struct RollVoiceTrailState
{
    /** beat, notePitch, voicePitch, routedValue (-1 none), pressure, slide, pan. */
    struct Point
    {
        float beat = 0.0f;
        float notePitch = 0.0f;
        float voicePitch = 0.0f;
        float routedValue = -1.0f;
        float pressure = -1.0f;
        float slide = -1.0f;
        float pan = -1.0f;
    };

    static constexpr int kMaxTrailPoints = 8192;

    /** The pitch of the note the voice plays and the voice's own pitch; -1 while none. */
    float voicePitchMarker[2] { -1.0f, -1.0f };
    std::vector<Point> voiceTrail;
    /** The routing kind (the expression target) the points' routed values belong to; -1 none. */
    int voiceTrailRoutingKind = -1;
    bool showPitchTrace = true;
};

using VoiceTrailPoint = RollVoiceTrailState::Point;
