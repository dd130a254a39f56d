#pragma once

#include "roll/view/state/RollStampPreviewState.h"

/** Forgets what the Stamp audition sounds and waits for, sending nothing: for callers that end
    the sound themselves (with their own note-offs, or a panic). Whether the follow mode is armed
    is left as it is. */
inline void forgetStampAudition (RollStampPreviewState& st)
{
    st.stampPreviewNotes.clear();
    st.stampPreviewChannels.clear();
    st.stampAuditionRoot = -1;
    st.stampHoldPending = false;
    st.stampAuditionOn = false;
    st.stampArpRunning = false;
    st.stampArpSounding = {};
    st.stampBassSounding = {};
    st.stampFollowNotes.clear();
    st.stampFollowIndex = st.stampFollowChannel = -1;
    st.stampFollowActive = false;
}
