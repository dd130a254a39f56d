#pragma once

#include <juce_core/juce_core.h>

// Where rendered audio goes: fresh, uniquely named files in a folder of the temporary folder,
// from which the result window offers them (drag, copy, show). Old renders are swept away there.

/** Renders older than this are deleted when a new render is named. */
inline constexpr juce::int64 kRenderMaxAgeMs = 604800000; // 7 days

/** The temporary folder's ($TMPDIR on Linux) child "Norvalento_AudioExport", created when
    missing. */
juce::File getAudioExportTempFolder();

/** A new file in the export folder named "Norvalento_render_" + the local time as
    "%Y%m%d_%H%M%S" + "_" + the first eight hexadecimal digits of a random UUID + "." + the
    extension (given without its dot). The file is not created. First every file directly in the
    folder whose name matches "Norvalento_render_*" and whose last change lies more than
    kRenderMaxAgeMs before now is deleted. */
juce::File makeRenderFileName (const juce::String& extension, juce::Time now = juce::Time::getCurrentTime());
