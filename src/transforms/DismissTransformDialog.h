#pragma once

#include "ui/foundation/RemoveChildAndDeleteAsync.h"

/** Closes the transform dialog kept in the roll's slot: the slot is empty and the dialog out of
    the roll at once, and it is deleted on a later turn of the message loop, so a dialog may be
    dismissed from its own button's callback. An empty slot does nothing, so an apply and a cancel
    may both end here. */
template <typename Slot>
void dismissTransformDialog (Slot& slot)
{
    removeChildAndDeleteAsync (slot);
}

template <typename Slot> void dismissArpDialog (Slot& slot)      { dismissTransformDialog (slot); }
template <typename Slot> void dismissTuneDialog (Slot& slot)     { dismissTransformDialog (slot); }
template <typename Slot> void dismissStrumDialog (Slot& slot)    { dismissTransformDialog (slot); }
template <typename Slot> void dismissUnisonDialog (Slot& slot)   { dismissTransformDialog (slot); }
template <typename Slot> void dismissQuantizeDialog (Slot& slot) { dismissTransformDialog (slot); }
template <typename Slot> void dismissGrooveDialog (Slot& slot)   { dismissTransformDialog (slot); }
template <typename Slot> void dismissSimplifyDialog (Slot& slot) { dismissTransformDialog (slot); }
