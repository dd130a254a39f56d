#pragma once

#include "voice/VoiceEngine.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>

/** The voice engine's eleven routes (a switch, a target and a smoothing per voice feature) as the
    "VoiceRoutes" element of the plug-in state, and the processor's choice of voice bus.

    The state calls a route's smoothing its amount ("s"). What a target or smoothing does, and
    what the voice panel's "slots" and "spacing" texts encode, is the voice engine's and its
    panel's business: here they are only stored and restored. */
class VoiceRoutes
{
public:
    static constexpr const char* kElementTag = "VoiceRoutes";
    static constexpr const char* kRouteTag = "R";
    static constexpr int kNumRoutes = VoiceEngine::kNumRoutes;
    static constexpr int kNumVoiceBuses = 8;

    /** The route names in the engine's fixed order. */
    static constexpr std::array<const char*, kNumRoutes> kRouteNames {
        "loud", "mouth", "jaw", "tongue", "noise", "pitch", "growl", "reso", "bend", "clip", "punch"
    };

    /** A new "VoiceRoutes" element: one "R" child per route in order, with the engine's current
        values ("n" name, "on" 1 or 0, "t" target, "s" smoothing), then "slots" and "spacing". */
    static std::unique_ptr<juce::XmlElement> toXml (const VoiceEngine& engine, const juce::String& slots,
                                                    const juce::String& spacing);

    /** Applies a "VoiceRoutes" element. Each route takes the first "R" child with its name; an
        attribute that is absent, and a route without a child, keep their values. "on" and "t"
        parse as C integers (text that is not a number gives 0), "s" as a decimal. "slots" and
        "spacing" are replaced only when present. Sets `loaded`. */
    static void fromXml (const juce::XmlElement& element, VoiceEngine& engine, juce::String& slots,
                         juce::String& spacing, bool& loaded);

    /** The voice bus index to open for a requested index (clamped to 0..7, bus A..H), or nothing
        when that bus is already the open one, so choosing it again does not interrupt the audio. */
    static std::optional<int> voiceBusToOpen (int requestedIndex, int currentIndex, bool busIsOpen) noexcept;
};
