#pragma once

#include "model/Note.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The dialogs the roll creates, adds as children and deletes itself; empty while closed. Each
    slot holds at most one dialog; a dialog counts as open while it exists and is visible. */
struct RollDialogs
{
    using Slot = std::unique_ptr<juce::Component>;

    Slot lfoDialog;
    Slot rampDialog, strumDialog, chopDialog, arpDialog, unisonDialog;
    Slot joinSettingsDialog, scaleHighlightDialog, quantizeDialog, grooveDialog;
    Slot simplifyDialog;
    Slot tuneDialog;
    Slot keyboardMidiDialog;
    /** The per-key note settings that fill the roll's key labels. */
    Slot customNoteSettingsDialog;
    Slot triggerWindow;
    /** The desktop window the MIDI Triggers window is popped out into; it shows triggerWindow
        without owning it. Empty while docked or closed. */
    Slot triggerPopout;
    /** A yes/no card over the roll; it does not count as an overlay. */
    Slot confirmDialog;
    Slot extraDialog;

    /** A copy of the note the Unison dialog was opened for. */
    Note unisonSourceNote;

    /** The groove dialog is on screen: the grid then shows the groove's steps stronger. */
    bool grooveDialogOpen = false;

    static bool isShowing (const Slot& slot) noexcept { return slot != nullptr && slot->isVisible(); }

    /** Any dialog but the confirm card exists and is visible. */
    bool isAnyOpenExceptConfirm() const noexcept
    {
        for (const auto* slot : { &lfoDialog, &rampDialog, &strumDialog, &chopDialog, &arpDialog, &unisonDialog,
                                  &joinSettingsDialog, &scaleHighlightDialog, &quantizeDialog, &grooveDialog,
                                  &simplifyDialog, &tuneDialog, &keyboardMidiDialog, &customNoteSettingsDialog,
                                  &triggerWindow, &extraDialog })
            if (isShowing (*slot))
                return true;

        return false;
    }
};
