#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar's tempo field. It shows the host's tempo while linked to it, else its own. */
class BpmDisplay : public ToolbarWidget
{
public:
    BpmDisplay() : ToolbarWidget (juce::CharPointer_UTF8 ("Tempo \xe2\x80\x94 click center to link/unlink DAW BPM")) {}

    /** The tempo shown: the host's while linked, else the display's own. */
    double getShownBpm() const noexcept { return dawLinked ? hostBpm : ownBpm; }

    /** Follows hostBpm; when false it shows and edits ownBpm. */
    bool dawLinked = true;
    /** The processor's tempo as the editor's tick last copied it. */
    double hostBpm = 120.0;
    double ownBpm = 120.0;
    /** In a plug-in the tempo belongs to the host: the display only shows it. */
    bool lockedToHost = false;

    std::function<void (double bpm)> onBpmChange;
    std::function<void()> onStretchMidi;
    std::function<void()> onLockedClick;
};
