/*
 * Copies the shared Settings values and the ThemeStore skin index into plain members on
 * construction and writes them back on destruction, so the object's lifetime bounds what a test
 * may change. It has to exist before the first change, because the values it finds then are the
 * ones it restores. A setting is covered only if it is both read in the constructor and written in
 * the destructor.
 */
#pragma once

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

namespace nvtest
{
/** Puts back, at the end of a test, the preferences and the skin that the strips and cards over
    the roll change, so that later tests find them as they were. */
class ScopedCardSettings
{
public:
    // The skin is read in the initializer list because its member has no default; the body then
    // reads the settings one by one. A setting added here also needs a member and a line in the
    // destructor, or a test's change to it outlives the test.
    ScopedCardSettings() : skin (ThemeStore::get().getSkinIndex())
    {
        auto& s = Settings::get();
        uiScale = s.uiScale.load();
        uiScalePlugin = s.uiScalePlugin.load();
        showQuickStart = s.showQuickStartOnOpen;
        software = s.useSoftwareRenderer;
        rightClick = s.rightClickMode;
        trackpad = s.trackpadScrollSpeed;
        autoExpand = s.autoExpandTimeline;
        hideGhosts = s.hideGhostsDuringPlayback;
        beforeBarOne = s.viewBeforeBarOne;
        usage = s.usageTelemetryEnabled.load();
        assignWidth = s.assignWidthSrc.load();
        cameraFollow = s.cameraRightClickFollow;
        cameraSmooth = s.cameraFollowSmoothing;
        cameraShake = s.cameraShakeAmount;
        jiRoot = s.jiRootSource;
        highSample = s.mpeHighSampleRecording;
        simplifyMode = s.recordSimplifyMode;
        simplifyPitch = s.recordSimplifyStrength;
        simplifyExpr = s.recordSimplifyStrengthExpr;
        keepRaw = s.keepTakeOriginal;
        captureLfos = s.recordCaptureLFOs;
        fineTuning = s.preserveFineTuning;
        offset = s.recordOffsetMs.load();
        countIn = s.recordCountIn;
        quickBar = s.quickBarCollapsed;
        timeRail = s.pointTimeRail;
    }

    // This runs after a failed ASSERT too, since that macro returns from the test body and the
    // object is still destroyed.
    ~ScopedCardSettings()
    {
        auto& s = Settings::get();
        s.uiScale = uiScale;
        s.uiScalePlugin = uiScalePlugin;
        s.showQuickStartOnOpen = showQuickStart;
        s.useSoftwareRenderer = software;
        s.rightClickMode = rightClick;
        s.trackpadScrollSpeed = trackpad;
        s.autoExpandTimeline = autoExpand;
        s.hideGhostsDuringPlayback = hideGhosts;
        s.viewBeforeBarOne = beforeBarOne;
        s.usageTelemetryEnabled = usage;
        s.assignWidthSrc = assignWidth;
        s.cameraRightClickFollow = cameraFollow;
        s.cameraFollowSmoothing = cameraSmooth;
        s.cameraShakeAmount = cameraShake;
        s.jiRootSource = jiRoot;
        s.mpeHighSampleRecording = highSample;
        s.recordSimplifyMode = simplifyMode;
        s.recordSimplifyStrength = simplifyPitch;
        s.recordSimplifyStrengthExpr = simplifyExpr;
        s.keepTakeOriginal = keepRaw;
        s.recordCaptureLFOs = captureLfos;
        s.preserveFineTuning = fineTuning;
        s.recordOffsetMs = offset;
        s.recordCountIn = countIn;
        s.quickBarCollapsed = quickBar;
        s.pointTimeRail = timeRail;
        // The skin index belongs to ThemeStore, not to Settings, so it goes back through its own
        // setter.
        ThemeStore::get().setSkinIndex (skin);
    }

    // A copy would write the same snapshot back a second time when it died, undoing changes made
    // after the first restore.
    ScopedCardSettings (const ScopedCardSettings&) = delete;
    ScopedCardSettings& operator= (const ScopedCardSettings&) = delete;

private:
    int skin;
    // These defaults never reach Settings: the constructor body assigns every one of these members
    // before the destructor reads it.
    int uiScale = 100, uiScalePlugin = -1;
    bool showQuickStart = true, software = false;
    int rightClick = 0;
    float trackpad = 4.0f;
    bool autoExpand = false, hideGhosts = false, beforeBarOne = false, usage = false;
    int assignWidth = 0;
    bool cameraFollow = true;
    float cameraSmooth = 0.5f, cameraShake = 0.0f;
    int jiRoot = 0;
    bool highSample = false;
    int simplifyMode = 0;
    float simplifyPitch = 1.0f, simplifyExpr = 0.75f;
    bool keepRaw = false, captureLfos = true, fineTuning = false;
    int offset = 0;
    bool countIn = true, quickBar = false, timeRail = false;
};
} // namespace nvtest
